#include "screens/menu.h"

#include <iterator>
#include <utility>
#include <vector>

#include "gfx/keys.h"
#include "run/run_state.h"
#include "screens/menu_layout.h"
#include "screens/overlay.h"
#include "screens/sounds.h"

namespace {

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
static_assert(std::size(padMoves) == padMoveCount);

// A held move repeats after this many frames, then every padRepeatPeriod frames.
constexpr int padRepeatDelay = 20;
constexpr int padRepeatPeriod = 6;

// Which of padMoves an event's button is, or -1 when it moves nothing for its fighter.
int padMoveFor(const Event& e) {
  for (int k = 0; k < padMoveCount; ++k)
    if (padMoves[k].button == e.pad && (!padMoves[k].map || e.fighter == 0)) return k;
  return -1;
}

int wrap(int v, int n) { return ((v % n) + n) % n; }

void applyMove(Selection& sel, int fighter, const PadMove& m) {
  if (m.map) {
    sel.map = wrap(sel.map + m.dx, mapButtonCount);
    return;
  }
  const int i = sel.skins[size_t(fighter)];
  const int rows = skinButtonCount / skinsPerRow;
  const int column = wrap(i % skinsPerRow + m.dx, skinsPerRow), row = wrap(i / skinsPerRow + m.dy, rows);
  sel.skins[size_t(fighter)] = row * skinsPerRow + column;
}

Pilot next(Pilot p) { return Pilot((int(p) + 1) % controlChoiceCount); }

// A controller's Y sets up a match against the CPU for a player alone with one pad: it
// steps the fighter that has no controller, or fighter 2 when both or neither have one.
int fighterForPilotStep(const Platform& platform) {
  const bool pad1 = platform.padConnected(0), pad2 = platform.padConnected(1);
  return pad2 && !pad1 ? 0 : 1;
}

// What a click at a canvas point selects: every button under it, as the buttons do not
// overlap.
void click(RunState& s, CanvasPoint p, bool& leave, bool& online) {
  Platform& platform = *s.platform;
  if (containsPoint(buttonQuit, p.x, p.y)) platform.quit();
  if (containsPoint(buttonStart, p.x, p.y)) leave = true;
  if (containsPoint(buttonOnline, p.x, p.y)) online = true;
  if (containsPoint(speakerButton, p.x, p.y)) toggleMute(s);
  for (int j = 0; j < mapButtonCount; ++j)
    if (containsPoint(mapButton(j), p.x, p.y)) {
      s.selection.map = j;
      platform.play(Effect::MapClick, 0);
    }
  for (int i = 0; i < skinButtonCount; ++i)
    for (int f = 0; f < fighterCount; ++f)
      if (containsPoint(skinButton(f, i), p.x, p.y)) {
        s.selection.skins[size_t(f)] = i;
        platform.play(Effect::SkinClick, 0);
      }
  for (int f = 0; f < fighterCount; ++f) {
    Pilot& pilot = s.selection.pilots[size_t(f)];
    if (containsPoint(controlButton(f), p.x, p.y)) {
      pilot = next(pilot);
      platform.play(Effect::ChoiceClick, 0);
    }
  }
}

// The arrows move the focused block's frame: through the maps in reading order (up and down
// a row of four), or over the fighter's 20 x 3 skins, wrapping at the edges as a pad does.
struct KeyMove {
  int32_t key;
  int dx, dy;
};
constexpr KeyMove keyMoves[] = {{key::left, -1, 0}, {key::right, 1, 0}, {key::up, 0, -1}, {key::down, 0, 1}};

// A controller's move, with its tick.
void applyPadMove(Platform& platform, Selection& sel, int fighter, const PadMove& m) {
  platform.play(m.map ? Effect::MapClick : Effect::SkinClick, 0);
  applyMove(sel, fighter, m);
}

void applyKeyMove(Selection& sel, int block, const KeyMove& m) {
  if (block == 0) {
    sel.map = wrap(sel.map + m.dx + 4 * m.dy, mapButtonCount);
    return;
  }
  applyMove(sel, block - 1, {PadButton::DpadLeft, m.dx, m.dy, false});
}

// A ring of every other pixel round the focused block: it reads as the keyboard's place
// and never as a selection frame, which is solid.
void drawFocusRing(Image& canvas, const PixelRect& r, Rgb colour) {
  for (int x = r.x; x < r.x + r.w; x += 2) {
    fillRect(canvas, {x, r.y, 1, 1}, colour);
    fillRect(canvas, {x, r.y + r.h - 1, 1, 1}, colour);
  }
  for (int y = r.y; y < r.y + r.h; y += 2) {
    fillRect(canvas, {r.x, y, 1, 1}, colour);
    fillRect(canvas, {r.x + r.w - 1, y, 1, 1}, colour);
  }
  // Whole corners, whatever the block's size, so the ring closes.
  for (const PixelRect corner : {PixelRect{r.x, r.y, 3, 1}, {r.x, r.y, 1, 3}, {r.x + r.w - 3, r.y, 3, 1},
                                 {r.x + r.w - 1, r.y, 1, 3}, {r.x, r.y + r.h - 1, 3, 1}, {r.x, r.y + r.h - 3, 1, 3},
                                 {r.x + r.w - 3, r.y + r.h - 1, 3, 1}, {r.x + r.w - 1, r.y + r.h - 3, 1, 3}})
    fillRect(canvas, corner, colour);
}
constexpr Rgb focusColour{0xff, 0xff, 0xff};

// Keys and buttons that start the match, and those that answer the quit question.
bool starts(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::keypadEnter || e.key == key::ret;
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::Start;
}
bool asksForOnline(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::o;
  // Fighter 1's controller: the one an online player steers with.
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::West && e.fighter == 0;
}
bool asksToQuit(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::escape;
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::Back;
}
bool saysYes(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::keypadEnter || e.key == key::ret;
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::South;
}
bool saysNo(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::escape;
  return e.kind == Event::Kind::PadDown && (e.pad == PadButton::East || e.pad == PadButton::Back);
}

}  // namespace

MenuScreen::MenuScreen(RunState& run) : run_(run) {
  for (auto& moves : held_) moves.fill(-1);
  run.platform->showPointer(true);
  run.platform->setPeople(people(run.selection));
}

bool MenuScreen::frame() {
  RunState& s = run_;
  Platform& platform = *s.platform;
  bool leave = false;

  // Each left click is tested where its own event says it happened: a pointer that moved
  // and pressed within the frame is no longer where it stood as the frame began.
  std::vector<CanvasPoint> clicks;
  int pilotSteps = 0;
  const std::array<Pilot, fighterCount> pilotsBefore = s.selection.pilots;
  std::vector<std::pair<int, int>> pressed;  // fighter, move
  const bool askedBefore = asking_;
  for (const Event& e : platform.drainEvents()) {
    if (e.kind == Event::Kind::Quit) platform.quit();
    soundKey(s, e);
    // While the question is up it takes every answer and nothing else acts; a held move's
    // release still counts, so that nothing repeats once it is gone.
    if (asking_) {
      if (saysYes(e)) platform.quit();
      if (saysNo(e)) {
        asking_ = false;
        continue;
      }
    } else {
      if (starts(e)) leave = true;
      if (asksForOnline(e)) online_ = true;
      if (asksToQuit(e)) asking_ = true;
      if (e.kind == Event::Kind::MouseDown && e.button == 1 && e.at) clicks.push_back(*e.at);
      if (e.kind == Event::Kind::PadDown && e.pad == PadButton::North) ++pilotSteps;
      if (e.kind == Event::Kind::KeyDown) keyboard(e.key);
    }
    if (e.kind == Event::Kind::KeyDown || e.kind == Event::Kind::KeyUp) {
      const bool down = e.kind == Event::Kind::KeyDown;
      if (e.key == key::leftShift) shiftHeld_[0] = down;
      if (e.key == key::rightShift) shiftHeld_[1] = down;
    }
    if (e.kind != Event::Kind::PadDown && e.kind != Event::Kind::PadUp) continue;
    const int move = padMoveFor(e);
    if (move < 0) continue;
    const bool down = e.kind == Event::Kind::PadDown;
    if (down && asking_) continue;
    if (down) pressed.emplace_back(e.fighter, move);
    held_.at(size_t(e.fighter))[size_t(move)] = down ? 0 : -1;
  }
  for (const CanvasPoint& p : clicks) click(s, p, leave, online_);
  // Start wins over ONLINE in the one frame that asks for both, as the fight is here.
  if (leave) online_ = false;
  if (online_) {
    platform.play(Effect::ChoiceClick, 0);
    leave = true;
  }
  for (int k = 0; k < pilotSteps; ++k) {
    Pilot& pilot = s.selection.pilots[size_t(fighterForPilotStep(platform))];
    pilot = next(pilot);
    platform.play(Effect::ChoiceClick, 0);
  }
  if (s.selection.pilots != pilotsBefore) platform.setPeople(people(s.selection));

  // One step per press, in the frame the press arrives, as a click acts; then the repeats
  // of moves held from earlier frames.
  for (const auto& [fighter, move] : pressed) applyPadMove(platform, s.selection, fighter, padMoves[move]);
  for (int f = 0; f < fighterCount; ++f)
    for (int k = 0; k < padMoveCount; ++k) {
      int& frames = held_[size_t(f)][size_t(k)];
      if (frames < 0 || asking_) continue;
      if (frames >= padRepeatDelay && (frames - padRepeatDelay) % padRepeatPeriod == 0)
        applyPadMove(platform, s.selection, f, padMoves[k]);
      ++frames;
    }

  if (asking_ && !askedBefore) platform.play(Effect::Question, 0);
  if (leave && !online_) platform.play(Effect::Start, 0);

  resolveTheme(s.selection.map, s.theme, s.themePictures);

  blit(s.assets.menuImg, s.canvas, 0, 0);
  const PixelRect mapFrame = mapButton(s.selection.map);
  blit(s.assets.selectorLongImg, s.canvas, mapFrame.x, mapFrame.y);
  for (int f = 0; f < fighterCount; ++f) {
    const PixelRect skinFrame = skinButton(f, s.selection.skins[size_t(f)]);
    blit(s.assets.selectorShortImg, s.canvas, skinFrame.x, skinFrame.y);
  }
  for (int f = 0; f < fighterCount; ++f) {
    if (platform.padConnected(f)) blit(s.assets.padMarkImg, s.canvas, padMark(f).x, padMark(f).y);
    const Image& choice = s.assets.controlImgs[size_t(f)][size_t(s.selection.pilots[size_t(f)])];
    blit(choice, s.canvas, controlButton(f).x, controlButton(f).y);
  }
  if (focusShown_) drawFocusRing(s.canvas, focusBlock(focus_), focusColour);
  blit(s.assets.speakerImgs[s.sound.muted ? 0 : 1], s.canvas, speakerButton.x, speakerButton.y);
  if (platform.padWaiting()) blit(s.assets.padWaitingImg, s.canvas, padWaitSign.x, padWaitSign.y);
  if (asking_) {
    dimCanvas(s.canvas);
    drawCentred(s.assets.quitQuestionImg, s.canvas);
  }
  platform.present(s.canvas);
  platform.show();
  return !leave;
}

void MenuScreen::keyboard(int32_t key) {
  Selection& sel = run_.selection;
  if (key == key::tab) {
    const bool shift = shiftHeld_[0] || shiftHeld_[1];
    focus_ = wrap(focus_ + (shift ? -1 : 1), focusBlockCount);
    focusShown_ = true;
  }
  for (const KeyMove& m : keyMoves)
    if (key == m.key) {
      applyKeyMove(sel, focus_, m);
      focusShown_ = true;
      run_.platform->play(focus_ == 0 ? Effect::MapClick : Effect::SkinClick, 0);
    }
  if (key == key::c && focus_ > 0) {
    Pilot& pilot = sel.pilots[size_t(focus_ - 1)];
    pilot = next(pilot);
    focusShown_ = true;
    run_.platform->play(Effect::ChoiceClick, 0);
  }
}

void menu(RunState& run) {
  MenuScreen screen(run);
  bool more = true;
  while (more) {
    more = screen.frame();
    run.platform->limitFrameRate(framesPerSecond);
  }
}
