// The fixed pictures: the asset table loaded once at start-up, and the skin roster.
// Start-up loads them; the art generator writes the same file names.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/image.h"

// Skin names, in roster order: skin button i of either fighter selects entry i.
// Entry 0 is the default skin both fighters wear until another is chosen.
inline constexpr std::array<std::string_view, 60> rosterNames = {
    "Default", "Ember",   "Frost",  "Moss",    "Bolt",    "Plum",   "Tusk",    "Coral",   "Shade",   "Sunny",
    "Pebble",  "Knight",  "Frog",   "Robo",    "Ghost",   "Viking", "Ninja",   "Pirate",  "Wizard",  "Clown",
    "Alien",   "Bee",     "Mole",   "Owl",     "Fox",     "Panda",  "Slime",   "Cactus",  "Mushroom", "Skull",
    "Diver",   "Chef",    "King",   "Queen",   "Astro",   "Cowboy", "Punk",    "Monk",    "Imp",     "Yeti",
    "Crab",    "Squid",   "Penguin", "Bunny",  "Cat",     "Dino",   "Golem",   "Pumpkin", "Snowman", "Bandit",
    "Samurai", "Medic",   "Miner",  "Jester",  "Drone",   "Cyclops", "Bat",    "Lava",    "Toxic",   "Goldie",
};

// "characters/character<Name>.png"
std::string rosterPath(size_t index);

inline constexpr int tallyGlyphs = 11;

struct Assets {
  Image titleImg, menuImg, selectorLongImg, selectorShortImg, player1win, player2win;
  Image pistolImg, bulletImg, bombImg, explosionImg, explosionBigImg;
  std::vector<Image> characters;  // the roster; characters[0] is characterDefault
  Image powerupPistol, powerupBomb, powerupSpeed, powerupHealth;
  Image padMarkImg;  // beside a fighter's name in the menu while a controller drives it
  // The pictures the first matches of a new player need: who is who, a draw, how to go on,
  // the tally, the pause and the quit question.
  Image drawBannerImg, bannerHintImg, pausedImg, quitImg, padWaitImg;
  std::array<Image, 2> tagImgs;  // fighter 1's, fighter 2's
  // The tally's glyphs, "0" to "9" then a dash, cut from one strip of equal cells.
  std::array<Image, tallyGlyphs> digitImgs;
};

// Every file of the asset table in loading order (the roster in the middle, as loaded).
std::vector<std::string> assetTablePaths();
inline constexpr const char* iconPath = "ui/logo.png";
inline constexpr const char* padMarkPath = "ui/pad.png";

// Loads the asset table in its order, then the pad mark; the first picture that fails
// throws AssetError.
Assets loadAssets();
