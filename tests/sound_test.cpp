// The sound: every effect's samples exactly as they were tuned, each short enough, and the
// mixer's voices, ceiling and silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "sound/mixer.h"
#include "sound/synth.h"

namespace {

const SoundBank& bank() {
  static const SoundBank b = renderBank();
  return b;
}

Mixer freshMixer() {
  Mixer m;
  m.bank = &bank();
  return m;
}

// Mixes n stereo frames.
std::vector<std::int16_t> mixFrames(Mixer& m, int n) {
  std::vector<std::int16_t> out(2 * std::size_t(n), 1);
  m.mix(out.data(), n);
  return out;
}

int peakOf(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (std::int16_t x : s) peak = std::max(peak, std::abs(int(x)));
  return peak;
}

bool silent(const std::vector<std::int16_t>& s) {
  return std::all_of(s.begin(), s.end(), [](std::int16_t x) { return x == 0; });
}

}  // namespace

// A change of any sample, on any machine or compiler, shows here: the page and the replay
// tool under node print the same digests with --effect-digests (tests/web/replays.sh).
TEST(Sound, EveryEffectIsExactlyTheTunedOne) {
  constexpr std::uint64_t expected[effectCount] = {
      0xf16d7afa28d1eb90, 0xc823e89a3a2a403e, 0x8db7e3a8bbb5533b, 0xd4e454ab22fa126a, 0x1f5fda101c865d55,
      0x670094cd6e1df371, 0xd11bad3442102313, 0x70e6ac916a08b55b, 0xe08a1de123830745, 0x5e93e411f073360b,
      0x1b728c4005b6bcb0, 0xb76a333d98ec05d9, 0x6d33f85a5f87b67e, 0xe8729e250b50999a, 0xafd31965b7915938,
      0xadc7c3e67806f405, 0x45beec5003982ee8, 0xb9ab78ff188c120b, 0xe225ea3ee5b08779, 0x2c4db62b68fee870,
      0xa0b597d92f734e30, 0x0d8b904c71e7b8a8, 0xdf6e07d9a5171dfd, 0xad303778e5e2c0ed,
  };
  for (int e = 0; e < effectCount; ++e)
    EXPECT_EQ(checksum(bank().samples[std::size_t(e)]), expected[e]) << effectNames[std::size_t(e)];
}

TEST(Sound, EffectsAreShortAndEndInSilence) {
  struct Case {
    Effect effect;
    int maxMs;
  };
  const Case limits[] = {{Effect::Shot, 150}, {Effect::BurstBig, 800}, {Effect::Win, 1500}};
  for (const Case& c : limits)
    EXPECT_LT(bank()[c.effect].size(), std::size_t(sampleRate) * c.maxMs / 1000) << effectNames[std::size_t(c.effect)];
  for (int e = 0; e < effectCount; ++e) {
    const std::vector<std::int16_t>& s = bank().samples[std::size_t(e)];
    SCOPED_TRACE(effectNames[std::size_t(e)]);
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), std::size_t(sampleRate) * 3 / 2);
    // Heard, never near full scale alone, and no click at the end: the last few
    // milliseconds are close to nothing.
    EXPECT_GT(peakOf(s), 3000);
    EXPECT_LT(peakOf(s), 24000);
    const std::vector<std::int16_t> tail(s.end() - sampleRate / 500, s.end());
    EXPECT_LT(peakOf(tail), 300);
  }
  // Nothing louder than the pistol for long: past the first 150 ms every effect is at most
  // as loud as the shot.
  for (int e = 0; e < effectCount; ++e) {
    const std::vector<std::int16_t>& s = bank().samples[std::size_t(e)];
    const std::size_t after = std::size_t(sampleRate) * 150 / 1000;
    if (s.size() <= after) continue;
    EXPECT_LE(peakOf({s.begin() + std::ptrdiff_t(after), s.end()}), peakOf(bank()[Effect::Shot]))
        << effectNames[std::size_t(e)];
  }
}

TEST(Mixer, MoreEffectsThanVoicesTakeTheOldestVoice) {
  Mixer m = freshMixer();
  for (int i = 0; i < voiceCount; ++i) {
    m.play(Effect::Fall, 0);
    mixFrames(m, 10);
  }
  const MixVoice second = m.voices[1];
  m.play(Effect::Shot, 0);
  // The first voice, started longest ago, now plays the shot from its start; the rest go on.
  EXPECT_EQ(m.voices[0].samples, &bank()[Effect::Shot]);
  EXPECT_EQ(m.voices[0].position, 0u);
  EXPECT_EQ(m.voices[1].samples, second.samples);
  EXPECT_EQ(m.voices[1].position, second.position);
  m.play(Effect::Hit, 0);
  EXPECT_EQ(m.voices[1].samples, &bank()[Effect::Hit]);
  // A voice that ended is free again before any busy one is taken.
  Mixer n = freshMixer();
  n.play(Effect::SkinClick, 0);
  n.play(Effect::Fall, 0);
  mixFrames(n, int(bank()[Effect::SkinClick].size()));
  n.play(Effect::MapClick, 0);
  EXPECT_EQ(n.voices[0].samples, &bank()[Effect::MapClick]);
  EXPECT_EQ(n.voices[1].samples, &bank()[Effect::Fall]);
}

TEST(Mixer, TheLoudestMixStaysUnderTheCeiling) {
  // The eight loudest effects at once, at full volume, all hard to one side and in the
  // middle: never past the ceiling, and never held flat against it for a millisecond,
  // which a player would hear as a clipped crackle (a plain clip holds for hundreds).
  std::vector<int> order(effectCount);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [](int a, int b) {
    return peakOf(bank().samples[std::size_t(a)]) > peakOf(bank().samples[std::size_t(b)]);
  });
  for (int pan : {0, -panLimit, panLimit, 1000}) {
    Mixer m = freshMixer();
    m.setChoice({false, volumeMax});
    for (int i = 0; i < voiceCount; ++i) m.play(Effect(order[std::size_t(i)]), pan);
    const std::vector<std::int16_t> out = mixFrames(m, sampleRate);
    EXPECT_LE(peakOf(out), mixCeiling) << pan;
    int run = 0, longest = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
      run = std::abs(int(out[i])) >= mixCeiling - 8 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_LT(longest, sampleRate / 1000) << pan;
  }
}

TEST(Mixer, SilenceIsExactZeroAfterEveryEffectEnds) {
  Mixer m = freshMixer();
  EXPECT_TRUE(silent(mixFrames(m, 512)));
  for (int e = 0; e < effectCount; e += 3) m.play(Effect(e), (e % 3 - 1) * panLimit);
  std::size_t longest = 0;
  for (const MixVoice& v : m.voices) longest = std::max(longest, v.samples->size());
  EXPECT_FALSE(silent(mixFrames(m, int(longest))));
  EXPECT_FALSE(m.busy());
  EXPECT_TRUE(silent(mixFrames(m, 512)));
}

TEST(Mixer, MuteCutsEverythingAndVolumeScales) {
  Mixer loud = freshMixer(), quiet = freshMixer();
  loud.setChoice({false, 100});
  quiet.setChoice({false, 50});
  loud.play(Effect::Shot, 0);
  quiet.play(Effect::Shot, 0);
  const std::vector<std::int16_t> full = mixFrames(loud, 1000), half = mixFrames(quiet, 1000);
  EXPECT_NEAR(peakOf(half) * 2, peakOf(full), 4);

  // Muting stops what plays at once and starts nothing new; the volume 0 plays silence.
  loud.setChoice({true, 100});
  EXPECT_TRUE(silent(mixFrames(loud, 100)));
  loud.play(Effect::Win, 0);
  EXPECT_FALSE(loud.busy());
  loud.setChoice({false, 0});
  loud.play(Effect::Win, 0);
  EXPECT_TRUE(silent(mixFrames(loud, 1000)));
}

TEST(Mixer, PanIsGentleAndBothSidesHearIt) {
  struct Case {
    int pan;
    int leftPercent, rightPercent;  // of the middle's level
  };
  const Case cases[] = {{0, 100, 100}, {-panLimit, 100, 70}, {panLimit, 70, 100}};
  Mixer middle = freshMixer();
  middle.play(Effect::Shot, 0);
  const int level = peakOf(mixFrames(middle, 2000));
  for (const Case& c : cases) {
    Mixer m = freshMixer();
    m.play(Effect::Shot, c.pan);
    const std::vector<std::int16_t> out = mixFrames(m, 2000);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 0; i < out.size(); i += 2) {
      left.push_back(out[i]);
      right.push_back(out[i + 1]);
    }
    EXPECT_NEAR(peakOf(left), level * c.leftPercent / 100, level / 50) << c.pan;
    EXPECT_NEAR(peakOf(right), level * c.rightPercent / 100, level / 50) << c.pan;
  }
}
