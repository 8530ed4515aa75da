// The way into an online match: HOST (a room code to give a friend) or JOIN (a code typed,
// or picked letter by letter with a pad or taps), the lobby's answers, the two players
// meeting, and both players' choices side by side until both press Start. The screen
// sequence runs it after the menu's ONLINE button; the desktop's --join starts here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/platform.h"
#include "online/link.h"
#include "online/wire.h"

struct RunState;

// What the platform lends the online screens: where the lobby is and how to reach it. The
// screens never open a socket of their own; nothing connects until a player asks to host or
// join.
struct OnlineAccess {
  std::string lobby;  // ws:// or wss:// address; empty when none is configured
  // Opens a link to the lobby, or nothing where this build has no network.
  std::function<std::unique_ptr<Link>(const std::string& url)> connect;
  // Where a failure is told besides the screen (the desktop's standard error).
  std::function<void(const std::string& line)> report;
  // Keeps an out-of-sync report, a replay script the replay tool plays to the frame where
  // the two sides parted; nothing where the platform keeps no files.
  std::function<void(const std::string& script)> keepReport;
  // A steady clock in ms for the session's round trips and the silence it notices; without
  // one the screens count their own frames.
  std::function<double()> clockMs;
};

// What a met pair of players hands to the online match: the link, which fighter this side
// steers, and the host's Start.
struct OnlineStart {
  std::unique_ptr<Link> link;
  int fighter = 0;  // 0 for the host, 1 for the one who joined
  Start start;
  std::string room;
};

// How long the screens wait on the lobby or the friend before they say so, in frames.
inline constexpr int lobbyPatienceFrames = 10 * framesPerSecond;

class OnlineScreen {
 public:
  enum class Stage {
    NoLobby,     // none configured: how to set one
    Choose,      // HOST or JOIN
    Typing,      // JOIN: the code
    Connecting,  // to the lobby
    Waiting,     // HOST: the code shown, until the friend comes
    Meeting,     // paired: the two sides' Hello
    Choosing,    // the arena and both skins, until both press Start
    Failed,      // one line, until any key
  };
  enum class Role { Host, Join };

  // `joinCode` set: straight to joining that room, as the desktop's --join asks.
  OnlineScreen(RunState& run, OnlineAccess& access, std::optional<std::string> joinCode = std::nullopt);
  // One frame. False once the screen is left: back to the menu, or on to the match when
  // started() holds what it needs.
  bool frame();

  Stage stage() const { return stage_; }
  const std::string& code() const { return code_; }
  const std::string& failure() const { return failure_; }
  // Taken once, as the match begins.
  std::optional<OnlineStart>& started() { return started_; }

 private:
  void events();
  void typeKey(int32_t key);
  void pickerButton(PadButton b);
  void click(CanvasPoint p);
  void choosingKey(int32_t key);
  void choosingPad(PadButton b);
  void choosingClick(CanvasPoint p);
  void connect(Role role);
  void network();
  void lobbyLine(const std::string& line);
  void peerMessage(const PeerMessage& m);
  void sendChoice();
  void becomeReady();
  void fail(const std::string& line);
  void leave();
  void draw();

  RunState& run_;
  OnlineAccess& access_;
  Stage stage_ = Stage::Choose;
  Role role_ = Role::Host;
  int chosenButton_ = 0;  // Choose: 0 HOST, 1 JOIN
  std::string code_;      // typed, or the room's
  int picked_ = 0;        // the pad's place on the letter picker
  std::unique_ptr<Link> link_;
  bool opened_ = false;
  bool paired_ = false;
  bool heardHello_ = false;
  int waited_ = 0;  // frames in the current wait
  std::string failure_;
  // Choosing: each side's own choice and the other's, as last heard.
  int map_ = 0;
  std::array<int, fighterCount> skins_{};
  std::array<bool, fighterCount> ready_{};
  bool focusMap_ = false;  // the host's keyboard on the maps rather than its skin
  bool done_ = false;
  std::optional<OnlineStart> started_;
};
