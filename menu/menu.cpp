#include "menu/menu.h"

#include <SDL_keycode.h>

#include <iterator>
#include <vector>

#include "app/screens.h"
#include "match/game.h"
#include "menu/layout.h"

std::array<Selector, 3> initialSelectors(const Assets& a) {
  return {Selector{a.selectorLongImg, mapButton(0).x, mapButton(0).y},
          Selector{a.selectorShortImg, player1Button(0).x, player1Button(0).y},
          Selector{a.selectorShortImg, player2Button(0).x, player2Button(0).y}};
}

namespace {

struct MenuLayout {
  std::vector<PixelRect> mapButtons, player1Buttons, player2Buttons;
  std::vector<const Grid*> maps;
  std::vector<Image> characters;
};

MenuLayout buildLayout(const RunState& s) {
  MenuLayout l;
  for (int j = 0; j < mapButtonCount; ++j) {
    l.mapButtons.push_back(mapButton(j));
    l.maps.push_back(catalogue()[j].grid);
  }
  for (int i = 0; i < skinButtonCount; ++i) {
    l.player1Buttons.push_back(player1Button(i));
    l.player2Buttons.push_back(player2Button(i));
  }
  l.characters = s.assets.characters;
  return l;
}

// What a click on a button selects; a controller's move selects through the same calls.
void selectMap(RunState& s, const MenuLayout& l, int j) {
  s.currentMap = l.maps[j];
  s.selectors[0] = {s.assets.selectorLongImg, l.mapButtons[j].x, l.mapButtons[j].y};
}

void selectSkin(RunState& s, const MenuLayout& l, int fighter, int i) {
  const PixelRect& b = (fighter == 0 ? l.player1Buttons : l.player2Buttons)[i];
  (fighter == 0 ? s.player1Img : s.player2Img) = l.characters[i];
  s.selectors[1 + fighter] = {s.assets.selectorShortImg, b.x, b.y};
}

// The button a frame stands on: the selection lives in the frames' places.
int buttonUnder(const Selector& frame, const std::vector<PixelRect>& buttons) {
  for (int i = 0; i < int(buttons.size()); ++i)
    if (buttons[i].x == frame.x && buttons[i].y == frame.y) return i;
  return 0;
}

// A controller's steps: its fighter's skin frame over the 20 x 3 grid, and, on fighter 1's
// controller only, the map frame through the eight maps in reading order. Frames wrap
// around at the edges, so every button is a few presses away.
struct PadMove {
  PadButton button;
  int dx, dy;
  bool map;
};

constexpr PadMove padMoves[] = {
    {PadButton::DpadLeft, -1, 0, false},     {PadButton::StickLeft, -1, 0, false},
    {PadButton::DpadRight, 1, 0, false},     {PadButton::StickRight, 1, 0, false},
    {PadButton::DpadUp, 0, -1, false},       {PadButton::StickUp, 0, -1, false},
    {PadButton::DpadDown, 0, 1, false},      {PadButton::StickDown, 0, 1, false},
    {PadButton::LeftShoulder, -1, 0, true},  {PadButton::RightShoulder, 1, 0, true},
};

// A held move repeats after this many frames, then every padRepeatPeriod frames.
constexpr int padRepeatDelay = 20;
constexpr int padRepeatPeriod = 6;

constexpr int padMoveCount = int(std::size(padMoves));

// Which of padMoves an event's button is, or -1 when it moves nothing for its fighter.
int padMoveFor(const Event& e) {
  for (int k = 0; k < padMoveCount; ++k)
    if (padMoves[k].button == e.pad && (!padMoves[k].map || e.fighter == 0)) return k;
  return -1;
}

int wrap(int v, int n) { return ((v % n) + n) % n; }

void applyMove(RunState& s, const MenuLayout& l, int fighter, const PadMove& m) {
  if (m.map) {
    selectMap(s, l, wrap(buttonUnder(s.selectors[0], l.mapButtons) + m.dx, mapButtonCount));
    return;
  }
  const int i = buttonUnder(s.selectors[1 + fighter], fighter == 0 ? l.player1Buttons : l.player2Buttons);
  const int rows = skinButtonCount / skinsPerRow;
  const int column = wrap(i % skinsPerRow + m.dx, skinsPerRow), row = wrap(i / skinsPerRow + m.dy, rows);
  selectSkin(s, l, fighter, row * skinsPerRow + column);
}

// Per controller and move: the frames since its button went down (0 in the press's own
// frame), or -1 while it is up. Each held button repeats on its own.
using HeldMoves = std::array<std::array<int, padMoveCount>, fighterCount>;

}  // namespace

void menu(RunState& s) {
  Platform& platform = *s.platform;
  bool inMenu = true;
  s.menuGenerated = false;
  MenuLayout layout;
  // A button held on the way in (from the match, say) moves nothing until pressed anew.
  HeldMoves held;
  for (auto& moves : held) moves.fill(-1);
  do {
    if (!s.menuGenerated) {
      blit(s.assets.menuImg, s.unscaledWindow, 0, 0);
      layout = buildLayout(s);
      s.menuGenerated = true;
    }

    // The pointer is sampled before the events, so a click is tested where the pointer
    // stood at the start of the frame.
    bool click = false;
    std::vector<std::pair<int, int>> pressed;  // fighter, move
    const std::optional<CanvasPoint> mouse = platform.mousePosition();
    for (const Event& e : platform.drainEvents()) {
      if (e.kind == Event::Kind::Quit) platform.quit();
      if (e.kind == Event::Kind::KeyDown && e.key == SDLK_KP_ENTER) inMenu = false;
      if (e.kind == Event::Kind::MouseDown && e.button == 1) click = true;
      if (e.kind == Event::Kind::PadDown && e.pad == PadButton::Start) inMenu = false;
      if (e.kind != Event::Kind::PadDown && e.kind != Event::Kind::PadUp) continue;
      const int move = padMoveFor(e);
      if (move < 0) continue;
      const bool down = e.kind == Event::Kind::PadDown;
      if (down) pressed.emplace_back(e.fighter, move);
      held.at(size_t(e.fighter))[size_t(move)] = down ? 0 : -1;
    }
    if (click && mouse) {
      const int px = mouse->x, py = mouse->y;
      if (containsPoint(buttonQuit, px, py)) platform.quit();
      if (containsPoint(buttonStart, px, py)) inMenu = false;
      for (int j = 0; j < mapButtonCount; ++j)
        if (containsPoint(layout.mapButtons[j], px, py)) selectMap(s, layout, j);
      for (int i = 0; i < skinButtonCount; ++i) {
        if (containsPoint(layout.player1Buttons[i], px, py)) selectSkin(s, layout, 0, i);
        if (containsPoint(layout.player2Buttons[i], px, py)) selectSkin(s, layout, 1, i);
      }
    }

    // One step per press, in the frame the press arrives, as a click acts; then the repeats
    // of moves held from earlier frames.
    for (const auto& [fighter, move] : pressed) applyMove(s, layout, fighter, padMoves[move]);
    for (int f = 0; f < fighterCount; ++f)
      for (int k = 0; k < padMoveCount; ++k) {
        int& frames = held[size_t(f)][size_t(k)];
        if (frames < 0) continue;
        if (frames >= padRepeatDelay && (frames - padRepeatDelay) % padRepeatPeriod == 0)
          applyMove(s, layout, f, padMoves[k]);
        ++frames;
      }

    resolveTheme(s.currentMap, s.theme, s.player1Spawn, s.player2Spawn, s.themePictures);
    s.gameGenerated = false;

    blit(s.assets.menuImg, s.unscaledWindow, 0, 0);
    for (const Selector& sel : s.selectors) blit(sel.image, s.unscaledWindow, sel.x, sel.y);
    for (int f = 0; f < fighterCount; ++f)
      if (platform.padConnected(f)) blit(s.assets.padMarkImg, s.unscaledWindow, padMark(f).x, padMark(f).y);
    platform.present(s.unscaledWindow);
    platform.show();
    platform.limitFrameRate(framesPerSecond);
  } while (inMenu);
}
