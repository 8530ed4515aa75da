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

// ui/digits.png: the glyphs '0' to '9' then a dash, each tallyGlyphW x tallyGlyphH, side by
// side (glyph i at x = i * tallyGlyphW); white with a dark outline, to go on any colour.
inline constexpr int tallyGlyphW = 7, tallyGlyphH = 9, tallyGlyphCount = 11, tallyDash = 10;

// ui/font.png: the letters the screens set while the game runs (room codes, errors, the
// round trip), in three styles, one row each: small white, small yellow, then big. Glyph i
// is fontCharacters[i], at x = i * the style's cell width in its row. A small glyph is the
// 5 x 7 font with a drop shadow, set fontSmallW apart; a big one is the same glyph three
// times the size in an outline, set fontBigPitch apart so neighbours' outlines never touch.
inline constexpr const char* fontPath = "ui/font.png";
inline constexpr std::string_view fontCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.:/?!=,'() ";
enum class FontStyle { Small, SmallYellow, Big };
inline constexpr int fontStyleCount = 3;
inline constexpr int fontSmallW = 6, fontSmallH = 8;
inline constexpr int fontBigScale = 3, fontBigW = 5 * fontBigScale + 4, fontBigH = 7 * fontBigScale + 4;
inline constexpr int fontBigPitch = fontBigW - 1;
inline constexpr int fontWhiteY = 0, fontYellowY = fontSmallH, fontBigY = 2 * fontSmallH;

// Who plays a fighter: 0 a person, 1 the CPU on easy, 2 the CPU on hard.
inline constexpr int controlChoiceCount = 3;

struct Assets {
  Image titleImg, menuImg, selectorLongImg, selectorShortImg, player1win, player2win;
  Image pistolImg, bulletImg, bombImg, explosionImg, explosionBigImg;
  std::vector<Image> characters;  // the roster; characters[0] is characterDefault
  Image powerupPistol, powerupBomb, powerupSpeed, powerupHealth;
  Image padMarkImg;  // beside a fighter's name in the menu while a controller drives it
  // Loaded after the pad mark, in this order (overlayPaths()).
  Image padWaitingImg;                 // a controller that waits for a fighter to come free
  Image player1TagImg, player2TagImg;  // "P1" / "P2" over a fighter
  Image drawBannerImg;                 // "DRAW!" when both fighters go down in the same frame
  Image rematchHintImg;                // how to go on, under any of the three banners
  Image digitsImg;                     // the win tally's digits and dash
  Image pausedImg, quitQuestionImg;    // over a paused match, over the menu before quitting
  // Who plays each fighter, on the menu at controlButton(fighter): [fighter][choice], the
  // choices in the order a click steps through them (controlPath()).
  std::array<std::array<Image, controlChoiceCount>, 2> controlImgs;
  // The menu's speaker, at speakerButton: [0] while the sound is off, [1] while it is on.
  std::array<Image, 2> speakerImgs;
  // digitsImg cut into its glyphs once, at loading.
  std::array<Image, tallyGlyphCount> digitImgs;
  // ui/font.png, and its glyphs cut out once at loading: [style][index in fontCharacters].
  Image fontImg;
  std::array<std::vector<Image>, fontStyleCount> fontGlyphs;
};

// Every file of the asset table in loading order (the roster in the middle, as loaded).
std::vector<std::string> assetTablePaths();
inline constexpr const char* iconPath = "ui/logo.png";
inline constexpr const char* padMarkPath = "ui/pad.png";
inline constexpr const char* padWaitingPath = "ui/padWaiting.png";
// The pictures after the pad mark, in loading order, from padWaitingPath on.
std::vector<std::string> overlayPaths();
// ui/player1you.png, ui/player1cpuEasy.png, ui/player1cpuHard.png, then player2's: the
// picture of a fighter's choice (0 or 1; 0 to 2), in the fighter's colours.
std::string controlPath(int fighter, int choice);
inline constexpr std::array<const char*, 2> speakerPaths = {"ui/soundOff.png", "ui/soundOn.png"};

// The banners (ui/player1win.png, ui/player2win.png, ui/draw.png) hang from the top of the
// canvas at (140, 0); the skins go at banner-local (44, 12) and (140, 12): the winner's
// twice, or for a draw fighter 1's on the left (the blue half) and fighter 2's on the right.
// Each end of a banner carries a fighter's tag, P1 at the left and P2 at the right, and
// under it that fighter's wins in the tally's digits, centred on bannerTallyX1 or
// bannerTallyX2, top at bannerTallyY. ui/rematchHint.png goes centred under the banner,
// top at bannerHintY.
inline constexpr int bannerW = 200, bannerH = 40;
inline constexpr int bannerTallyX1 = 22, bannerTallyX2 = 177, bannerTallyY = 18;
inline constexpr int bannerHintY = 41;
// ui/player1tag.png, ui/player2tag.png: fighterTagW x fighterTagH, drawn at
// (x + fighterTagDx, y + fighterTagDy) of a fighter's box, just above its health bar
// (which is 2 pixels high, 3 above the box).
inline constexpr int fighterTagW = 11, fighterTagH = 7, fighterTagDx = 2, fighterTagDy = -11;
// ui/paused.png and ui/quitQuestion.png are opaque panels, to be centred on the canvas.

// Loads the asset table in its order, then the pad mark and the overlays; the first
// picture that fails throws AssetError.
Assets loadAssets();
