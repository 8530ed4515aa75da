// Every effect's parameters: the one place the game's sound is tuned. Pitches are MIDI
// notes (60 is middle C); times in milliseconds; volumes in percent of full scale.
#include "sound/synth.h"

namespace {

using W = Wave;

// One tone alone.
constexpr EffectRecipe one(Tone t) { return {{t, Tone{}}, 1}; }
// Two tones heard together.
constexpr EffectRecipe two(Tone a, Tone b) { return {{a, b}, 2}; }

constexpr std::array<EffectRecipe, effectCount> recipes{{
    // shot: a bright blip falling two octaves, gone in a tenth of a second.
    one({.wave = W::Square, .startNote = 96, .endNote = 72, .slideMs = 90, .attackMs = 1, .sustainMs = 12,
         .decayMs = 95, .lowpassStartHz = 7000, .lowpassEndHz = 3500, .volume = 46}),
    // throw-small: a soft whoosh, its noise opening and closing again.
    one({.wave = W::Noise, .startNote = 118, .endNote = 112, .attackMs = 70, .sustainMs = 20, .decayMs = 110,
         .lowpassStartHz = 700, .lowpassEndHz = 2600, .volume = 30}),
    // throw-big: the same whoosh, lower and longer.
    one({.wave = W::Noise, .startNote = 110, .endNote = 100, .attackMs = 90, .sustainMs = 30, .decayMs = 170,
         .lowpassStartHz = 400, .lowpassEndHz = 1500, .volume = 36}),
    // burst-small: a noise crash closing down over a falling thump.
    two({.wave = W::Noise, .startNote = 116, .endNote = 104, .attackMs = 2, .sustainMs = 25, .decayMs = 330,
         .lowpassStartHz = 6000, .lowpassEndHz = 700, .volume = 32},
        {.wave = W::Triangle, .startNote = 50, .endNote = 26, .slideMs = 220, .attackMs = 2, .sustainMs = 20,
         .decayMs = 240, .highpassHz = 20, .volume = 34}),
    // burst-big: longer and lower in both.
    two({.wave = W::Noise, .startNote = 108, .endNote = 92, .attackMs = 3, .sustainMs = 70, .decayMs = 620,
         .lowpassStartHz = 4500, .lowpassEndHz = 350, .volume = 34},
        {.wave = W::Triangle, .startNote = 43, .endNote = 19, .slideMs = 420, .attackMs = 3, .sustainMs = 40,
         .decayMs = 480, .highpassHz = 15, .volume = 32}),
    // hit: a short crunch.
    two({.wave = W::Noise, .startNote = 100, .endNote = 94, .attackMs = 1, .sustainMs = 12, .decayMs = 70,
         .lowpassStartHz = 5000, .lowpassEndHz = 2000, .volume = 32},
        {.wave = W::Square, .duty = 30, .startNote = 62, .endNote = 50, .attackMs = 1, .sustainMs = 8,
         .decayMs = 60, .lowpassStartHz = 3000, .lowpassEndHz = 3000, .volume = 18}),
    // hurt: a deeper crunch that lasts a little longer.
    two({.wave = W::Noise, .startNote = 92, .endNote = 84, .attackMs = 1, .sustainMs = 20, .decayMs = 140,
         .lowpassStartHz = 3200, .lowpassEndHz = 900, .volume = 32},
        {.wave = W::Square, .duty = 30, .startNote = 55, .endNote = 40, .attackMs = 1, .sustainMs = 15,
         .decayMs = 130, .lowpassStartHz = 2400, .lowpassEndHz = 1200, .volume = 22}),
    // defeat: a falling tone with a tired wobble.
    one({.wave = W::Square, .startNote = 76, .endNote = 50, .slideMs = 520, .vibratoCents = 25, .vibratoDeciHz = 70,
         .attackMs = 4, .sustainMs = 120, .decayMs = 440, .lowpassStartHz = 4500, .lowpassEndHz = 1800,
         .volume = 28}),
    // fall: a long falling whistle.
    one({.wave = W::Triangle, .startNote = 98, .endNote = 62, .slideMs = 1000, .vibratoCents = 30,
         .vibratoDeciHz = 60, .attackMs = 20, .sustainMs = 640, .decayMs = 380, .lowpassStartHz = 4000,
         .lowpassEndHz = 2500, .volume = 40}),
    // powerup: a thin rising sparkle.
    one({.wave = W::Square, .duty = 25, .startNote = 79, .endNote = 79, .arp = {5, 4, 3}, .arpMs = 45,
         .attackMs = 2, .sustainMs = 140, .decayMs = 110, .lowpassStartHz = 6000, .lowpassEndHz = 6000,
         .volume = 20}),
    // pickup-pistol: a major arpeggio, plain and bright.
    one({.wave = W::Square, .startNote = 72, .endNote = 72, .arp = {4, 3, 5}, .arpMs = 50, .attackMs = 2,
         .sustainMs = 170, .decayMs = 110, .lowpassStartHz = 6000, .lowpassEndHz = 6000, .volume = 24}),
    // pickup-bomb: a lower minor arpeggio with a narrow pulse.
    one({.wave = W::Square, .duty = 25, .startNote = 60, .endNote = 60, .arp = {3, 4, 5}, .arpMs = 55,
         .attackMs = 2, .sustainMs = 180, .decayMs = 120, .lowpassStartHz = 5000, .lowpassEndHz = 5000,
         .volume = 26}),
    // pickup-speed: quick small steps that also slide up.
    one({.wave = W::Square, .duty = 12, .startNote = 79, .endNote = 86, .arp = {2, 2, 3}, .arpMs = 30,
         .attackMs = 1, .sustainMs = 110, .decayMs = 100, .lowpassStartHz = 6500, .lowpassEndHz = 6500,
         .volume = 22}),
    // pickup-health: a warm, wide arpeggio on a soft voice.
    one({.wave = W::Triangle, .startNote = 67, .endNote = 67, .arp = {5, 7, 5}, .arpMs = 65, .vibratoCents = 15,
         .vibratoDeciHz = 55, .attackMs = 3, .sustainMs = 210, .decayMs = 150, .volume = 40}),
    // win: a rising major fanfare over its own octave below.
    two({.wave = W::Square, .startNote = 72, .endNote = 72, .arp = {4, 3, 5}, .arpMs = 110, .attackMs = 3,
         .sustainMs = 520, .decayMs = 560, .lowpassStartHz = 5000, .lowpassEndHz = 3000, .volume = 16},
        {.wave = W::Triangle, .startNote = 48, .endNote = 48, .arp = {7, 5, 0}, .arpMs = 110, .attackMs = 3,
         .sustainMs = 520, .decayMs = 560, .volume = 22}),
    // draw: two notes that settle down, neither side's.
    two({.wave = W::Square, .duty = 25, .startNote = 69, .endNote = 69, .arp = {-5}, .arpMs = 220,
         .attackMs = 3, .sustainMs = 330, .decayMs = 380, .lowpassStartHz = 4000, .lowpassEndHz = 2500,
         .volume = 15},
        {.wave = W::Triangle, .startNote = 57, .endNote = 57, .arp = {-5}, .arpMs = 220, .attackMs = 3,
         .sustainMs = 330, .decayMs = 380, .volume = 19}),
    // launch: a bright chirp up.
    one({.wave = W::Square, .startNote = 72, .endNote = 96, .slideMs = 110, .attackMs = 1, .sustainMs = 30,
         .decayMs = 140, .lowpassStartHz = 6000, .lowpassEndHz = 6000, .volume = 24}),
    // map: a quiet tick.
    one({.wave = W::Square, .startNote = 84, .endNote = 80, .attackMs = 1, .sustainMs = 4, .decayMs = 30,
         .lowpassStartHz = 5000, .lowpassEndHz = 5000, .volume = 18}),
    // skin: a higher, shorter tick.
    one({.wave = W::Square, .duty = 25, .startNote = 91, .endNote = 88, .attackMs = 1, .sustainMs = 3,
         .decayMs = 24, .lowpassStartHz = 5000, .lowpassEndHz = 5000, .volume = 15}),
    // choice: a tick that steps up.
    one({.wave = W::Square, .startNote = 79, .endNote = 79, .arp = {5}, .arpMs = 25, .attackMs = 1,
         .sustainMs = 30, .decayMs = 40, .lowpassStartHz = 5000, .lowpassEndHz = 5000, .volume = 16}),
    // start: a rising call to arms.
    one({.wave = W::Square, .startNote = 72, .endNote = 72, .arp = {7, 5}, .arpMs = 55, .attackMs = 2,
         .sustainMs = 110, .decayMs = 190, .lowpassStartHz = 5500, .lowpassEndHz = 4000, .volume = 24}),
    // pause: two notes down.
    one({.wave = W::Square, .duty = 25, .startNote = 79, .endNote = 79, .arp = {-7}, .arpMs = 60,
         .attackMs = 2, .sustainMs = 60, .decayMs = 110, .lowpassStartHz = 5000, .lowpassEndHz = 5000,
         .volume = 20}),
    // resume: the same two notes up.
    one({.wave = W::Square, .duty = 25, .startNote = 72, .endNote = 72, .arp = {7}, .arpMs = 60,
         .attackMs = 2, .sustainMs = 60, .decayMs = 110, .lowpassStartHz = 5000, .lowpassEndHz = 5000,
         .volume = 20}),
    // question: a note that dips and comes back, asking.
    one({.wave = W::Triangle, .startNote = 74, .endNote = 74, .arp = {-5, 5}, .arpMs = 70, .attackMs = 2,
         .sustainMs = 120, .decayMs = 120, .volume = 36}),
}};

}  // namespace

const EffectRecipe& recipeFor(Effect e) { return recipes[std::size_t(e)]; }
