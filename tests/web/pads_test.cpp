// The page's gamepads follow the desktop's rules: who drives which fighter as pads come and
// go, the stick's dead zone with its smaller release zone, and what a pad held on the way in
// does.
#include <gtest/gtest.h>

#include <vector>

#include "web/pads.h"

namespace {

constexpr uint32_t button(int standardIndex) { return uint32_t{1} << standardIndex; }
constexpr uint32_t south = button(0), start = button(9), dpadRight = button(15);

std::vector<Event> read(WebPads& pads, int index, PadReading r) {
  std::vector<Event> out;
  pads.read(index, r, out);
  return out;
}

::testing::AssertionResult isPad(const Event& e, Event::Kind kind, int fighter, PadButton b) {
  if (e.kind == kind && e.fighter == fighter && e.pad == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "kind " << int(e.kind) << " fighter " << e.fighter << " button " << int(e.pad);
}

}  // namespace

TEST(WebPads, FirstComeFirstFighterAndAThirdWaitsForTheFirstFreed) {
  WebPads pads;
  // Shown only at a press: that press goes down at once, for the fighter the pad gets.
  std::vector<Event> e = read(pads, 2, {south});
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(isPad(e[0], Event::Kind::PadDown, 0, PadButton::South));
  e = read(pads, 0, {start});
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(isPad(e[0], Event::Kind::PadDown, 1, PadButton::Start));
  EXPECT_TRUE(read(pads, 5, {dpadRight}).empty());  // the third waits and says nothing
  EXPECT_TRUE(pads.waiting());
  EXPECT_EQ(pads.indexOf(0), 2);

  // Unplugging lets go of what it held; the waiting pad takes its fighter, but what it
  // holds counts only once pressed anew.
  e.clear();
  pads.unplug(2, e);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(isPad(e[0], Event::Kind::PadUp, 0, PadButton::South));
  EXPECT_FALSE(pads.waiting());
  EXPECT_EQ(pads.indexOf(0), 5);
  EXPECT_TRUE(read(pads, 5, {dpadRight}).empty());
  e = read(pads, 5, {});
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(isPad(e[0], Event::Kind::PadUp, 0, PadButton::DpadRight));
  EXPECT_TRUE(pads.connected(0) && pads.connected(1));
}

TEST(WebPads, SticksAndTriggersPressPastThirtyPercentAndLetGoInsideTwentyFive) {
  struct Case {
    int from, to;  // stick x travel, out of 32767
    std::vector<std::pair<Event::Kind, PadButton>> events;
  };
  const int press = 32767 * 31 / 100, between = 32767 * 27 / 100, release = 32767 * 24 / 100;
  const Case cases[] = {
      {0, between, {}},
      {0, press, {{Event::Kind::PadDown, PadButton::StickRight}}},
      {press, between, {}},
      {press, release, {{Event::Kind::PadUp, PadButton::StickRight}}},
      // Flicked across in one frame: one side goes up before the other goes down.
      {press, -press, {{Event::Kind::PadUp, PadButton::StickRight}, {Event::Kind::PadDown, PadButton::StickLeft}}},
  };
  for (const Case& c : cases) {
    WebPads pads;
    read(pads, 0, {0, c.from});
    const std::vector<Event> e = read(pads, 0, {0, c.to});
    ASSERT_EQ(e.size(), c.events.size()) << c.from << " to " << c.to;
    for (size_t i = 0; i < e.size(); ++i) EXPECT_TRUE(isPad(e[i], c.events[i].first, 0, c.events[i].second));
  }
  WebPads pads;
  const std::vector<Event> e = read(pads, 0, {0, 0, 0, 0, press});
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(isPad(e[0], Event::Kind::PadDown, 0, PadButton::RightTrigger));
}

// As on the desktop, pads go only to the fighters people play.
TEST(WebPads, OnlyPeopleGetPads) {
  WebPads pads;
  read(pads, 0, {1u << 14});  // holds d-pad left
  read(pads, 1, {});
  std::vector<Event> out;
  pads.setPeople({false, true}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(isPad(out[0], Event::Kind::PadUp, 0, PadButton::DpadLeft)) << "let go under its old fighter";
  EXPECT_EQ(pads.indexOf(1), 0);
  EXPECT_FALSE(pads.connected(0));
  EXPECT_TRUE(pads.waiting());
  const std::vector<Event> e = read(pads, 0, {1u << 0});
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(isPad(e[0], Event::Kind::PadDown, 1, PadButton::South));
}
