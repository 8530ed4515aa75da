#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "arena/catalogue.h"
#include "online/checksum.h"
#include "online/session.h"
#include "online/simulated_link.h"
#include "run/assets.h"
#include "screens/game.h"

namespace {

constexpr double tickMs = 1000.0 / 60;

struct Table {
  Assets assets = loadAssets();
  PictureCache cache;
  Match match(int map, RandomSource& random) {
    ThemeSlots theme;
    resolveTheme(map, theme, cache);
    return newMatch(map, theme, {assets.characters[3], assets.characters[4]}, matchPictures(assets), random);
  }
};

Table& table() {
  static Table t;
  return t;
}

// A player who holds a random set of flags for a random while, and then another.
struct Presser {
  SeededRandom random;
  InputFlags held;
  int left = 0;
  InputFlags next() {
    if (left-- <= 0) {
      const int bits = random.uniform(0, 31);
      held = {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
      left = random.uniform(0, 25);
    }
    return held;
  }
};

struct Peer {
  Session session;
  Presser presser;
  std::map<int, uint64_t> sums;  // the checksum after each confirmed frame
  int sounds = 0;
};

void exchange(Peer& p, Link& link, double now) {
  for (const LinkEvent& e : link.poll())
    if (e.kind == LinkEvent::Kind::Binary) {
      const std::optional<PeerMessage> m = decode(e.bytes);
      ASSERT_TRUE(m);
      p.session.receive(*m, now);
    }
}

void tickPeer(Peer& p, Link& link, double now) {
  exchange(p, link, now);
  p.session.tick(p.presser.next(), now);
  p.sounds += int(p.session.takeSounds().size());
  for (int f : p.session.takeConfirmed())
    p.sums[f] = stateChecksum(p.session.stateAfter(f), p.session.randomAfter(f));
  for (const PeerMessage& m : p.session.takeOutgoing()) link.sendBinary(encode(m));
}

// The confirmed flags played offline, frame by frame, as the replay tool plays a recording.
std::map<int, uint64_t> offline(int map, uint64_t seed, const std::vector<InputFlags>& in1, const std::vector<InputFlags>& in2) {
  SeededRandom random = powerupRandom(seed);
  Match m = table().match(map, random);
  std::map<int, uint64_t> sums;
  for (size_t f = 0; f < in1.size(); ++f) {
    step(m, in1[f], in2[f], random);
    sums[int(f) + 1] = stateChecksum(m, random);
  }
  return sums;
}

struct Played {
  Peer host, join;
};

// Two peers over a simulated path until both confirmed `frames` (or a generous bound of
// ticks runs out); the joiner starts `lateTicks` after the host.
std::unique_ptr<Played> play(int map, const LinkFaults& faults, uint64_t seed, int frames, int lateTicks = 0) {
  SeededRandom random = powerupRandom(seed);
  const Match start = table().match(map, random);
  SessionConfig c1, c2;
  c1.lastFrame = c2.lastFrame = frames;
  c2.localFighter = 1;
  auto p = std::make_unique<Played>(Played{{Session(c1, start, random), {SeededRandom(seed * 3 + 1), {}, 0}, {}, 0},
                                           {Session(c2, start, random), {SeededRandom(seed * 3 + 2), {}, 0}, {}, 0}});
  SimulatedPath path(faults, seed);
  for (int t = 0; t < frames * 20; ++t) {
    const double now = t * tickMs;
    path.setTime(now);
    tickPeer(p->host, path.end(0), now);
    if (t >= lateTicks) {
      // The joiner's frames fall between the host's.
      path.setTime(now + 7);
      tickPeer(p->join, path.end(1), now + 7);
    }
    if (p->host.session.confirmedFrame() >= frames && p->join.session.confirmedFrame() >= frames &&
        (faults.lossPct > 0 || (p->host.session.state() == SessionState::Ended &&
                                p->join.session.state() == SessionState::Ended)))
      break;
  }
  return p;
}

}  // namespace

// Whatever the path does to the messages, both peers confirm the very match that their
// confirmed flags give offline, power-ups drawn from the seed included.
TEST(Session, BothPeersConfirmTheMatchTheirFlagsPlayOffline) {
  struct Case {
    LinkFaults faults;
    int lateTicks = 0;
  };
  const Case cases[] = {
      {{0, 0, 0, 200, 0, 0, 0}},
      {{50, 10, 2, 200, 0, 0, 0}},
      {{150, 30, 1, 200, 0, 0, 0}},
      {{20, 20, 0, 200, 10, 0, 0}},
      {{80, 40, 0, 200, 0, 10, 0}},
      {{30, 5, 0, 200, 0, 0, 5}},
      {{100, 10, 5, 200, 5, 5, 2}},
      {{0, 0, 0, 200, 0, 0, 0}, 30},
  };
  const int frames = 1100;  // past the first power-up's replacement
  ASSERT_EQ(std::size(cases), catalogue().size());
  for (int map = 0; map < int(catalogue().size()); ++map) {
    const Case& c = cases[map];
    SCOPED_TRACE("map " + std::to_string(map) + ", delay " + std::to_string(c.faults.delayMs));
    const uint64_t seed = 1000 + uint64_t(map);
    const auto p = play(map, c.faults, seed, frames, c.lateTicks);
    const Session& h = p->host.session;
    const Session& j = p->join.session;
    ASSERT_GE(h.confirmedFrame(), frames);
    ASSERT_GE(j.confirmedFrame(), frames);
    EXPECT_NE(h.state(), SessionState::OutOfSync);
    EXPECT_NE(j.state(), SessionState::OutOfSync);
    const std::vector<InputFlags> in1 = h.confirmedFlags(0), in2 = h.confirmedFlags(1);
    EXPECT_EQ(in1, j.confirmedFlags(0));
    EXPECT_EQ(in2, j.confirmedFlags(1));
    const std::map<int, uint64_t> want = offline(map, seed, in1, in2);
    EXPECT_EQ(p->host.sums, want);
    EXPECT_EQ(p->join.sums, want);
    EXPECT_EQ(int(want.size()), frames);
    // The flags are each side's own, delayed: frames 1 and 2 hold nothing.
    EXPECT_EQ(in1[0], InputFlags{});
    EXPECT_EQ(in2[1], InputFlags{});
    for (const Session* s : {&h, &j}) {
      EXPECT_LE(s->stats().longestRollback, s->config().maxRollback);
      if (c.faults.delayMs >= 50) {
        EXPECT_GT(s->stats().rollbacks, 0);
      }
      // Holds stay at one frame in ten at most.
      EXPECT_LE(s->stats().holds * 10, s->stats().framesStepped + 10);
      if (c.faults.lossPct == 0) {
        EXPECT_EQ(s->state(), SessionState::Ended);
        EXPECT_EQ(s->stats().checksumsMatched, frames / 30);
      }
    }
  }
}

// The sounds: a frame redone plays only what it did not play before, so a rollback never
// plays an effect twice, and a perfect link plays each frame's events exactly once.
TEST(Session, EachEffectPlaysOncePerFrameThroughRollbacks) {
  const int frames = 900;
  const auto still = play(2, {}, 7, frames);
  const auto rough = play(2, {120, 30, 3, 200, 0, 0, 0}, 7, frames);
  // Offline, the same flags: count their events.
  for (const Played* p : {still.get(), rough.get()}) {
    SeededRandom random = powerupRandom(7);
    Match m = table().match(2, random);
    const std::vector<InputFlags> in1 = p->host.session.confirmedFlags(0), in2 = p->host.session.confirmedFlags(1);
    int events = 0;
    for (size_t f = 0; f < in1.size(); ++f) {
      step(m, in1[f], in2[f], random);
      events += m.events.count;
    }
    ASSERT_GT(events, 20);
    if (p == still.get()) {
      EXPECT_EQ(p->host.sounds, events);
    } else {
      // A guess may have played something the real flags then did not do, but never more
      // than each frame's events and its guesses, and the rollbacks redid frames.
      EXPECT_GT(p->host.session.stats().framesRedone, 0);
      EXPECT_GE(p->host.sounds, events * 9 / 10);
      EXPECT_LE(p->host.sounds, events * 3 / 2);
    }
  }
}

// A peer's word is checked: what could not be true is dropped and counted, and a checksum
// that differs stops the match with both sums and the frame.
TEST(Session, NonsenseIsDroppedAndADifferentChecksumIsOutOfSync) {
  SeededRandom random = powerupRandom(5);
  const Match start = table().match(0, random);
  SessionConfig config;
  Session s(config, start, random);
  const Inputs bad[] = {
      {0, 0, 0, {InputFlags{}}},                 // frame 0 is before the first
      {99, 0, 3, {}},                            // acknowledges flags never sent
      {0, 500, 3, {}},                           // a frame far beyond the window
      {0, 0, 40, std::vector<InputFlags>(3)},    // flags far beyond it
  };
  for (const Inputs& in : bad) s.receive(in, 0);
  s.receive(Checksum{31, 1}, 0);   // not a checksum frame
  s.receive(Checksum{600, 1}, 0);  // not reached
  s.receive(Pong{77}, 0);          // never asked
  s.receive(Bye{5}, 0);            // not the last frame
  EXPECT_EQ(s.stats().dropped, 8);
  EXPECT_EQ(s.state(), SessionState::Running);

  // Thirty frames with a peer who holds nothing, then its checksum disagrees.
  for (int f = 1; f <= 30; ++f) {
    s.receive(Inputs{uint32_t(f + 1), uint32_t(f), uint32_t(f + 2), {InputFlags{}}}, f * tickMs);
    ASSERT_TRUE(s.tick({}, f * tickMs));
  }
  ASSERT_GE(s.confirmedFrame(), 30);
  bool sent = false;
  uint64_t mine = 0;
  for (const PeerMessage& m : s.takeOutgoing())
    if (const Checksum* c = std::get_if<Checksum>(&m)) {
      sent = c->frame == 30;
      mine = c->value;
    }
  ASSERT_TRUE(sent);
  s.receive(Checksum{30, mine ^ 1}, 31 * tickMs);
  ASSERT_EQ(s.state(), SessionState::OutOfSync);
  ASSERT_TRUE(s.desync());
  EXPECT_EQ(s.desync()->frame, 30);
  EXPECT_EQ(s.desync()->local, mine);
  EXPECT_EQ(s.desync()->remote, mine ^ 1);
  EXPECT_FALSE(s.tick({}, 32 * tickMs));
}

// Alone, a peer runs maxRollback frames beyond the flags it has and then waits for them.
TEST(Session, APeerTooFarAheadWaits) {
  SeededRandom random = powerupRandom(9);
  Session s(SessionConfig{}, table().match(1, random), random);
  int stepped = 0;
  for (int t = 0; t < 40; ++t) stepped += s.tick({}, t * tickMs) ? 1 : 0;
  // The delay's frames are known to both from the start.
  EXPECT_EQ(stepped, 2 + 8);
  EXPECT_EQ(s.stats().waits, 30);
  // Every message carries all the flags not yet acknowledged.
  const std::vector<PeerMessage> out = s.takeOutgoing();
  const Inputs* last = nullptr;
  for (const PeerMessage& m : out)
    if (const Inputs* in = std::get_if<Inputs>(&m)) last = in;
  ASSERT_TRUE(last);
  EXPECT_EQ(last->first, 3u);
  EXPECT_EQ(last->flags.size(), 10u);
  // Its clock, for the frame advantage: the frames stepped and those owed from the wait.
  EXPECT_EQ(last->frame, 40u);
}

TEST(Checksum, EveryPartOfTheStateCounts) {
  SeededRandom random = powerupRandom(3);
  Match m = table().match(0, random);
  for (int f = 0; f < 40; ++f) step(m, {false, false, false, f < 30, f >= 30}, {false, false, false, true, false}, random);
  ASSERT_GT(m.bulletGroup.size(), 0u);
  ASSERT_GT(m.bombGroup.size() + m.explosionGroup.size(), 0u);
  const uint64_t base = stateChecksum(m, random);
  EXPECT_EQ(stateChecksum(Match(m), SeededRandom(random)), base);
  std::vector<std::function<void(Match&, SeededRandom&)>> changes = {
      [](Match& w, SeededRandom&) { w.player1.rect.x += 1; },
      [](Match& w, SeededRandom&) { w.player2.momentumY += 1e-9; },
      [](Match& w, SeededRandom&) { w.player2.pistolCooldown += 1; },
      [](Match& w, SeededRandom&) { w.player1.speed = boostedSpeed; },
      [](Match& w, SeededRandom&) { w.bulletGroup[0].rect.y += 1; },
      [](Match& w, SeededRandom&) { w.bulletGroup.add(w.bulletGroup[0]); },
      [](Match& w, SeededRandom&) { w.powerup.kind = PowerupKind::Health; },
      [](Match& w, SeededRandom&) { w.powerupTimer += 1; },
      [](Match& w, SeededRandom&) { w.frames += 1; },
      [](Match& w, SeededRandom&) { w.result = Result::Draw; },
      [](Match&, SeededRandom& r) { r.next(); },
      // Two fields that swap their values.
      [](Match& w, SeededRandom&) { std::swap(w.player1.pistolCooldown, w.player1.bombCooldown); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    Match copy = m;
    SeededRandom r = random;
    changes[i](copy, r);
    if (copy.player1.pistolCooldown == copy.player1.bombCooldown && i + 1 == changes.size()) continue;
    EXPECT_NE(stateChecksum(copy, r), base) << "change " << i;
  }
  // The fingerprint: the same rules give the same one, other picture sizes another.
  const MatchPictures pictures = matchPictures(table().assets);
  EXPECT_EQ(rulesFingerprint(pictures), rulesFingerprint(matchPictures(table().assets)));
  MatchPictures other = pictures;
  other.bullet = Image::opaque(pictures.bullet.width() + 1, pictures.bullet.height());
  EXPECT_NE(rulesFingerprint(other), rulesFingerprint(pictures));
}
