// The match against a friend elsewhere: this side's fighter on fighter 1's keys and pad, the
// other one the friend's, stepped by the rollback session; the round trip in a corner, no
// pause, Escape to leave, Enter on both sides after the banner for a rematch, and one line
// when the friend leaves, goes silent or parts ways. The screen sequence runs it once the
// online screens have met the friend.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/session.h"
#include "screens/controls.h"
#include "screens/online.h"

struct RunState;

// No message at all from the friend for this long is a lost connection.
inline constexpr double silenceLimitMs = 3000;

class OnlineMatchScreen {
 public:
  OnlineMatchScreen(RunState& run, OnlineAccess& access, OnlineStart start);
  // One frame. False once the screen is left, for the menu.
  bool frame();

  // The line over the match once it is over for good: "OPPONENT LEFT", "CONNECTION LOST",
  // "OUT OF SYNC"; empty while it runs.
  const std::string& ending() const { return ending_; }
  const Session& session() const { return *session_; }
  int rematches() const { return rematches_; }
  bool rematchAsked() const { return rematchAsked_; }

 private:
  void setUp();
  void network(double now);
  void end(const std::string& line, bool closeLink = true);
  double now() const;

  RunState& run_;
  OnlineAccess& access_;
  std::unique_ptr<Link> link_;
  int fighter_;
  Start start_;
  std::string room_;
  uint64_t seed_ = 0;  // the match's own: the host's, or a rematch's
  std::optional<Session> session_;
  Controls controls_;
  Image picture_;     // the newest frame's picture, kept while the session holds or waits
  int frames_ = 0;    // frames of this screen, the clock where the platform lends none
  double lastHeard_ = 0;
  std::string ending_;
  std::string peerGone_;
  int byeAt_ = 0;  // the frame the other side ends at, once it said Bye  // the link's own word that the friend is gone, until it is told
  // A rematch: each side says Rematch once to ask and once more as its new match's first
  // word, so that nothing the other's finished match still sent reaches the new one.
  int rematches_ = 0;
  bool rematchAsked_ = false, rematchHeard_ = false;
  bool awaitingMarker_ = false;  // in a new match, the other side's not yet begun
  bool counted_ = false;         // the confirmed result is in the tally
};
