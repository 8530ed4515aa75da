#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <array>
#include <deque>
#include <sstream>

#include "app/sequence.h"
#include "tests/support/screens.h"
#include "tests/support/stand_in_link.h"
#include "tools/replay/online.h"

namespace {

constexpr const char* room = "K7M2QX";

// A lobby in memory with one room: the host gets its code, a JOIN with it pairs the two,
// and from then on each one's game messages reach the other at once, in order.
class MemoryLobby {
 public:
  class End : public Link {
   public:
    End(MemoryLobby& lobby, int side) : lobby_(lobby), side_(side) { lobby.to_[size_t(side)].push_back({LinkEvent::Kind::Opened, "", {}}); }
    void sendText(std::string_view line) override { lobby_.control(side_, std::string(line)); }
    void sendBinary(std::span<const uint8_t> bytes) override {
      if (lobby_.paired_)
        lobby_.to_[size_t(1 - side_)].push_back({LinkEvent::Kind::Binary, "", {bytes.begin(), bytes.end()}});
    }
    std::vector<LinkEvent> poll() override {
      std::deque<LinkEvent>& q = lobby_.to_[size_t(side_)];
      std::vector<LinkEvent> out(q.begin(), q.end());
      q.clear();
      return out;
    }
    void close() override {
      if (lobby_.closed_[size_t(side_)]) return;
      lobby_.closed_[size_t(side_)] = true;
      lobby_.to_[size_t(side_)].push_back({LinkEvent::Kind::Closed, "", {}});
      if (lobby_.paired_) lobby_.to_[size_t(1 - side_)].push_back({LinkEvent::Kind::Text, "PEER-LEFT", {}});
    }

   private:
    MemoryLobby& lobby_;
    int side_;
  };

  void control(int side, const std::string& line) {
    if (line.rfind("HOST ", 0) == 0) to_[size_t(side)].push_back({LinkEvent::Kind::Text, std::string("ROOM ") + room, {}});
    if (line.rfind("JOIN ", 0) == 0) {
      if (line.substr(5, 6) != room) {
        to_[size_t(side)].push_back({LinkEvent::Kind::Text, "ERROR NO-ROOM", {}});
        return;
      }
      paired_ = true;
      for (auto& q : to_) q.push_back({LinkEvent::Kind::Text, "PAIRED", {}});
    }
  }

 private:
  std::array<std::deque<LinkEvent>, 2> to_;
  std::array<bool, 2> closed_{};
  bool paired_ = false;
};

// Frame n of a trace line's fighter 2 x (its eighth field).
int fighter2X(const std::string& line) {
  std::istringstream in(line);
  int v = 0;
  for (int i = 0; i < 8; ++i) in >> v;
  return v;
}

}  // namespace

// The game joins a room the replay tool hosts and plays it through: the two greet, choose
// and start as one, the game's fighter (fighter 2, on fighter 1's keys) moves in the host's
// trace, and when the host has its frames both end, the game with the friend gone.
TEST(OnlinePeer, TheGameJoinsTheReplayToolsRoomAndItsFighterMovesInTheHostsTrace) {
  MemoryLobby lobby;
  MemoryLobby::End hostEnd(lobby, 0);
  ReplayOptions options;
  options.online = "ws://lobby";
  options.host = true;
  options.map = 0;
  options.frames = 240;
  options.seed = 5;
  const Assets hostAssets = loadAssets();
  std::ostringstream trace, roomLine;
  OnlinePeer host(options, hostAssets, hostEnd, trace, roomLine);

  ScriptedPlatform platform;
  auto run = std::make_unique<RunState>();
  initRunState(*run, platform, loadAssets(), Image::opaque(480, 256));
  OnlineAccess access;
  access.lobby = "ws://lobby";
  access.connect = [&](const std::string&) -> std::unique_ptr<Link> { return std::make_unique<MemoryLobby::End>(lobby, 1); };
  // The host's room line comes before anyone could join.
  EXPECT_TRUE(host.tick(0));
  EXPECT_TRUE(host.tick(0));
  EXPECT_EQ(roomLine.str(), std::string("room ") + room + "\n");
  ScreenSequence game(*run, access, std::string(room));

  bool hostOn = true, ready = false, pressing = false;
  int frame = 0;
  for (; frame < 2000 && (hostOn || game.current() == ScreenSequence::Screen::OnlineMatch); ++frame) {
    std::vector<Event> events;
    if (!ready && game.online() && game.online()->stage() == OnlineScreen::Stage::Choosing) {
      events.push_back(keyDown(SDLK_RETURN));
      ready = true;
    }
    if (!pressing && game.onlineMatch()) {
      events.push_back(keyDown(SDLK_RIGHT));
      pressing = true;
    }
    platform.frame(size_t(platform.drains)).events = events;
    game.frame();
    if (hostOn) hostOn = host.tick(frame * 1000.0 / framesPerSecond);
    if (game.onlineMatch() && !game.onlineMatch()->ending().empty()) break;
  }
  EXPECT_FALSE(hostOn) << "the host never ended";
  ASSERT_TRUE(game.onlineMatch());
  EXPECT_EQ(game.onlineMatch()->ending(), "OPPONENT LEFT");
  EXPECT_GE(game.onlineMatch()->session().confirmedFrame(), options.frames);


  std::vector<std::string> lines;
  std::istringstream in(trace.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), size_t(options.frames));
  EXPECT_NE(fighter2X(lines.front()), fighter2X(lines.back())) << lines.front() << "\n" << lines[lines.size() / 2] << "\n" << lines.back();
}
