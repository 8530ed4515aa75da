// A whole running match as one value: both fighters, the three weapon groups, the power-up
// and its timer, over an arena that never changes while it runs. The match screen, the
// replay tool, the benchmarks and the tests build one from plain values, step it with two
// fighters' input flags, draw it and copy it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gfx/actor.h"
#include "gfx/image.h"
#include "gfx/platform.h"
#include "arena/arena.h"
#include "arena/catalogue.h"
#include "match/events.h"
#include "match/fighter.h"
#include "match/input.h"
#include "match/powerup.h"
#include "match/weapons.h"

// The pictures a match is drawn with, and the bullet's and bomb's boxes are sized by.
struct MatchPictures {
  Image pistol, bullet, bomb, explosion, explosionBig;
  std::array<Image, powerupKindCount> powerups;  // in PowerupKind order
  Image player1win, player2win, drawBanner;      // the banners
  std::array<Image, fighterCount> tags;          // "P1" and "P2", in each player's colour
};

// What a match is played on and with, fixed at set-up: every copy of the match shares it,
// read only.
struct Stage {
  SolidList solids;  // in grid order, which decides collision results
  SolidIndex solidIndex;  // the same boxes, for collision tests
  std::vector<TileEntry> tiles;
  Image background;
  double gravity = normalGravity;
  MatchPictures pictures;
  std::array<Image, fighterCount> skins;  // as stored, facing left
  // The right-facing copies are made once, here, not on every draw.
  std::array<Image, fighterCount> skinsMirrored;
  Image pistolMirrored;
  // The banner's faces of the one who lost, made once with the rest.
  std::array<Image, fighterCount> skinsGreyed;
};

// A defeated fighter's box is parked here, below the canvas's left edge.
inline constexpr PixelRect defeatedBox{-64, 256, fighterSize, fighterSize};
// For so many frames from the start each fighter carries its tag, so the players can tell
// who is who; for the whole match when both wear the same skin.
inline constexpr int tagFrames = 2 * framesPerSecond;

// How the match came out. Set once, in the first frame that finds a fighter down, and never
// changed after: a winner who falls or is shot later is still the winner.
enum class Result { None, Player1Won, Player2Won, Draw };

struct Match {
  std::shared_ptr<const Stage> stage;
  Fighter player1, player2;
  Powerup powerup;
  int powerupTimer = 0;  // frames since the current power-up was made
  int frames = 0;        // frames begun since set-up
  Result result = Result::None;
  ActorGroup<Bullet> bulletGroup;
  ActorGroup<Bomb> bombGroup;
  ActorGroup<Explosion> explosionGroup;
  // What the current frame did, for the sound: emptied as the frame begins and filled by
  // both halves. A copy keeps its own.
  FrameEvents events;
};

// A stage from plain values: the arena's tiles and boxes are built from the grid and the
// theme's slots.
std::shared_ptr<const Stage> makeStage(const Grid& grid, const ThemeSlots& theme, double gravity,
                                       const std::array<Image, fighterCount>& skins, const MatchPictures& pictures);
// The same with a solid list of the caller's, and no tiles: for arenas made up in tests.
std::shared_ptr<const Stage> makeStage(SolidList solids, double gravity, const std::array<Image, fighterCount>& skins,
                                       const MatchPictures& pictures);

// Fresh fighters at full health at the spawn points, empty groups, and the first power-up,
// whose kind is the match's first draw.
Match newMatch(std::shared_ptr<const Stage> stage, SpawnPoint spawn1, SpawnPoint spawn2, RandomSource& random);
// A catalogue map in the theme the menu resolved, with its spawn points and gravity.
Match newMatch(int map, const ThemeSlots& theme, const std::array<Image, fighterCount>& skins,
               const MatchPictures& pictures, RandomSource& random);

// One frame is two halves with the frame's picture drawn between them, so that the picture
// shows the world before the frame's updates. The first half runs the power-up timer,
// settles the result and parks the loser (both fighters for a draw); the second runs the
// updates: fighter 1, fighter 2, bullets, bombs, explosions. Between them they fill
// match.events with what the frame did, which stays there until the next frame begins.
void beginFrame(Match& match, RandomSource& random);
void endFrame(Match& match, const InputFlags& in1, const InputFlags& in2);
// Both halves, for whoever does not draw (a look-ahead, a league).
void step(Match& match, const InputFlags& in1, const InputFlags& in2, RandomSource& random);

// Whether the result has the fighter (0 or 1) lost.
bool lost(Result result, int fighter);
// Whether the fighters carry their tags in this frame's picture.
bool tagsShown(const Match& match);

// The whole picture of the match: background, tiles, the banner, shots, bombs, the
// power-up, explosions, both fighters, both health bars, then the tags. Reads the match
// only.
void drawMatch(const Match& match, Image& canvas);
