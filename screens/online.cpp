#include "screens/online.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gfx/keys.h"
#include "online/checksum.h"
#include "online/lobby_protocol.h"
#include "run/run_state.h"
#include "screens/game.h"
#include "screens/menu_layout.h"
#include "screens/overlay.h"
#include "screens/sounds.h"
#include "screens/text.h"

namespace {

constexpr Rgb night{0x26, 0x2b, 0x44}, panel{0x18, 0x14, 0x25}, rim{0x3a, 0x44, 0x66}, bright{0xfe, 0xe7, 0x61};
constexpr Rgb amber{0xfe, 0xae, 0x34}, brick{0xbe, 0x4a, 0x2f}, sheen{0x41, 0x45, 0x5a};

// The plate every screen but the choosing one sets its lines on, framed as the pause and quit
// panels are: an ink outline, an amber rim, a lit top edge and a warm shadow at the foot.
constexpr PixelRect plate{48, 12, canvasW - 2 * 48, canvasH - 2 * 12};
// The title picture's rows down to the foot of its name, which reaches past the plate.
constexpr int titleNameBottom = 80;

constexpr PixelRect hostButton{130, 110, 100, 28}, joinButton{250, 110, 100, 28};

// The letter picker for a pad or a finger: the code's alphabet in two rows, then DEL and OK.
constexpr int pickerColumns = 16, pickerCellW = 22, pickerCellH = 18;
constexpr int pickerX = (canvasW - pickerColumns * pickerCellW) / 2, pickerY = 126;
constexpr int pickerLetters = int(roomCodeAlphabet.size());
constexpr PixelRect deleteButton{150, pickerY + 2 * pickerCellH + 10, 80, 18};
constexpr PixelRect okButton{250, pickerY + 2 * pickerCellH + 10, 80, 18};
constexpr int pickerDelete = pickerLetters, pickerOk = pickerLetters + 1, pickerPlaces = pickerLetters + 2;

PixelRect pickerCell(int i) {
  if (i == pickerDelete) return deleteButton;
  if (i == pickerOk) return okButton;
  return {pickerX + (i % pickerColumns) * pickerCellW, pickerY + (i / pickerColumns) * pickerCellH, pickerCellW - 2,
          pickerCellH - 2};
}

// The code's character a key types, or 0: letters and digits of the alphabet, from the main
// keys or the keypad.
char codeCharacter(int32_t k) {
  char c = 0;
  if (k >= 'a' && k <= 'z') c = char(k - 'a' + 'A');
  if (k >= '0' && k <= '9') c = char(k);
  // The keypad's 1 to 9, then 0 (SDL's scancodes 89 to 98).
  if (k >= key::fromScancode(89) && k <= key::fromScancode(97)) c = char('1' + (k - key::fromScancode(89)));
  if (k == key::fromScancode(98)) c = '0';
  return c != 0 && roomCodeAlphabet.find(c) != std::string_view::npos ? c : 0;
}
// Whether a key is one a person typing a code means as part of it, even one the alphabet
// leaves out (O, I, L, 0, 1): none of them does anything else while a code is typed.
bool typingKey(int32_t k) { return (k >= 'a' && k <= 'z') || (k >= '0' && k <= '9'); }

bool isBack(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::escape;
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::Back;
}
bool isConfirm(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::ret || e.key == key::keypadEnter;
  return e.kind == Event::Kind::PadDown && (e.pad == PadButton::Start || e.pad == PadButton::South);
}

// The lobby's refusals in words a player can act on.
std::string lobbyError(std::string_view reason) {
  if (reason == "NO-ROOM") return "NO ROOM HAS THAT CODE";
  if (reason == "FULL") return "THAT ROOM IS FULL";
  if (reason == "VERSION") return "DIFFERENT VERSION";
  if (reason == "LIMIT") return "TOO MANY TRIES: WAIT A MINUTE";
  if (reason == "EXPIRED") return "THE ROOM WAS CLOSED: IT SAT IDLE TOO LONG";
  return "THE LOBBY REFUSED THE GAME";
}

void frameRect(Image& canvas, const PixelRect& r, Rgb c) {
  fillRect(canvas, {r.x, r.y, r.w, 2}, c);
  fillRect(canvas, {r.x, r.y + r.h - 2, r.w, 2}, c);
  fillRect(canvas, {r.x, r.y, 2, r.h}, c);
  fillRect(canvas, {r.x + r.w - 2, r.y, 2, r.h}, c);
}

void button(const Assets& a, Image& canvas, const PixelRect& r, std::string_view label, bool focused) {
  fillRect(canvas, r, rim);
  fillRect(canvas, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, panel);
  if (focused) frameRect(canvas, r, bright);
  drawTextCentred(a, canvas, label, r.x + r.w / 2, r.y + (r.h - fontSmallH) / 2 + 1,
                  focused ? FontStyle::SmallYellow : FontStyle::Small);
}

int wrap(int v, int n) { return ((v % n) + n) % n; }

// The title's night behind a dimmed veil, and the plate over it: the online screens stand on
// the game's own art, as every other screen does.
void drawBackdrop(const Assets& a, Image& canvas) {
  fillRect(canvas, {0, 0, canvasW, canvasH}, night);
  blit(a.titleImg, canvas, 0, 0);
  // The title's name is wider than the plate: its band becomes plain sky, each row the sky's
  // own colour at the picture's left edge (the darkest of a few pixels, so a star there
  // never streaks across).
  for (int y = 0; y < std::min(titleNameBottom, canvas.height()); ++y) {
    Rgb sky = canvas.pixel(0, y);
    for (int x = 1; x < 4; ++x)
      if (const Rgb c = canvas.pixel(x, y); c.r + c.g + c.b < sky.r + sky.g + sky.b) sky = c;
    fillRect(canvas, {0, y, canvasW, 1}, sky);
  }
  dimCanvas(canvas);
  fillRect(canvas, plate, panel);
  fillRect(canvas, {plate.x + 1, plate.y + 1, plate.w - 2, plate.h - 2}, amber);
  fillRect(canvas, {plate.x + 2, plate.y + 2, plate.w - 4, plate.h - 4}, night);
  fillRect(canvas, {plate.x + 3, plate.y + 2, plate.w - 6, 1}, sheen);
  fillRect(canvas, {plate.x + 3, plate.y + plate.h - 3, plate.w - 6, 1}, brick);
}

// Who plays each fighter online, in the menu's slots for it: this side's fighter is "YOU", as
// offline; the friend's is the same button in its own colours with the word "PAL", the
// friend's name that fits the slot.
void drawPilots(const Assets& a, Image& canvas, int me) {
  blit(a.controlImgs[size_t(me)][0], canvas, controlButton(me).x, controlButton(me).y);
  const int other = 1 - me;
  const Image& you = a.controlImgs[size_t(other)][0];
  const PixelRect r = controlButton(other);
  blit(you, canvas, r.x, r.y);
  if (you.empty()) return;
  // The word sits right of the bust; the button's own fill, taken beside the word, covers it.
  const PixelRect word{r.x + 10, r.y + 2, controlButtonW - 12, controlButtonH - 4};
  fillRect(canvas, word, you.pixel(controlButtonW - 2, controlButtonH / 2));
  drawTextCentred(a, canvas, "PAL", word.x + word.w / 2, r.y + 3, FontStyle::Small);
}

}  // namespace

OnlineScreen::OnlineScreen(RunState& run, OnlineAccess& access, std::optional<std::string> joinCode)
    : run_(run), access_(access) {
  run.platform->showPointer(true);
  // Everyone steers fighter 1's keys online; the controllers follow the one person here.
  run.platform->setPeople({true, false});
  map_ = run.selection.map;
  skins_ = {run.selection.skins[0], run.selection.skins[0]};
  if (access.lobby.empty() || !access.connect) {
    stage_ = Stage::NoLobby;
    return;
  }
  if (joinCode) {
    code_ = *joinCode;
    role_ = Role::Join;
    connect(Role::Join);
  }
}

bool OnlineScreen::frame() {
  events();
  if (link_) network();
  if (stage_ == Stage::Connecting || stage_ == Stage::Meeting) {
    if (++waited_ > lobbyPatienceFrames)
      fail(stage_ == Stage::Connecting ? "CANNOT REACH THE LOBBY" : "NO ANSWER FROM THE OTHER PLAYER");
  }
  draw();
  run_.platform->present(run_.canvas);
  run_.platform->show();
  return !done_;
}

void OnlineScreen::events() {
  Platform& platform = *run_.platform;
  for (const Event& e : platform.drainEvents()) {
    if (e.kind == Event::Kind::Quit) platform.quit();
    // While a code is typed, its letters and digits are the code's and nothing else's: M
    // does not mute there.
    const bool typed = stage_ == Stage::Typing && e.kind == Event::Kind::KeyDown && typingKey(e.key);
    if (!typed) soundKey(run_, e);
    if (stage_ == Stage::Failed || stage_ == Stage::NoLobby) {
      // Any key, button or click goes back to the menu.
      if (e.kind == Event::Kind::KeyDown || e.kind == Event::Kind::PadDown || e.kind == Event::Kind::MouseDown) leave();
      continue;
    }
    if (isBack(e)) {
      // Back from the code goes back to HOST or JOIN; from anywhere else, to the menu.
      if (stage_ == Stage::Typing) {
        stage_ = Stage::Choose;
        code_.clear();
      } else {
        leave();
      }
      continue;
    }
    switch (stage_) {
      case Stage::Choose:
        if (e.kind == Event::Kind::KeyDown) {
          if (e.key == 'h') connect(Role::Host);
          if (e.key == 'j') stage_ = Stage::Typing;
          if (e.key == key::left || e.key == key::right || e.key == key::tab) chosenButton_ ^= 1;
        }
        if (e.kind == Event::Kind::PadDown &&
            (e.pad == PadButton::DpadLeft || e.pad == PadButton::DpadRight || e.pad == PadButton::StickLeft ||
             e.pad == PadButton::StickRight))
          chosenButton_ ^= 1;
        if (isConfirm(e)) {
          if (chosenButton_ == 0)
            connect(Role::Host);
          else
            stage_ = Stage::Typing;
        }
        if (e.kind == Event::Kind::MouseDown && e.button == 1 && e.at) click(*e.at);
        break;
      case Stage::Typing:
        if (e.kind == Event::Kind::KeyDown) typeKey(e.key);
        if (e.kind == Event::Kind::PadDown) pickerButton(e.pad);
        if (e.kind == Event::Kind::MouseDown && e.button == 1 && e.at) click(*e.at);
        break;
      case Stage::Choosing:
        if (e.kind == Event::Kind::KeyDown) choosingKey(e.key);
        if (e.kind == Event::Kind::PadDown) choosingPad(e.pad);
        if (e.kind == Event::Kind::MouseDown && e.button == 1 && e.at) choosingClick(*e.at);
        break;
      default:
        break;
    }
    if (done_ || stage_ == Stage::Failed) break;
  }
}

void OnlineScreen::typeKey(int32_t k) {
  if (const char c = codeCharacter(k); c && int(code_.size()) < roomCodeLength) {
    code_ += c;
    run_.platform->play(Effect::SkinClick, 0);
  }
  if (k == key::backspace && !code_.empty()) code_.pop_back();
  if ((k == key::ret || k == key::keypadEnter) && validRoomCode(code_)) connect(Role::Join);
}

void OnlineScreen::pickerButton(PadButton b) {
  const int rowOf = picked_ < pickerLetters ? picked_ / pickerColumns : 2;
  switch (b) {
    case PadButton::DpadLeft:
    case PadButton::StickLeft: picked_ = wrap(picked_ - 1, pickerPlaces); break;
    case PadButton::DpadRight:
    case PadButton::StickRight: picked_ = wrap(picked_ + 1, pickerPlaces); break;
    case PadButton::DpadUp:
    case PadButton::StickUp:
      picked_ = rowOf == 2 ? pickerColumns : rowOf == 1 ? picked_ - pickerColumns : pickerDelete;
      break;
    case PadButton::DpadDown:
    case PadButton::StickDown:
      picked_ = rowOf == 0 ? std::min(picked_ + pickerColumns, pickerLetters - 1) : rowOf == 1 ? pickerOk : 0;
      break;
    case PadButton::South:
      if (picked_ == pickerDelete) {
        if (!code_.empty()) code_.pop_back();
      } else if (picked_ == pickerOk) {
        if (validRoomCode(code_)) connect(Role::Join);
      } else if (int(code_.size()) < roomCodeLength) {
        code_ += roomCodeAlphabet[size_t(picked_)];
        run_.platform->play(Effect::SkinClick, 0);
      }
      break;
    case PadButton::East:
      if (!code_.empty()) code_.pop_back();
      break;
    case PadButton::Start:
      if (validRoomCode(code_)) connect(Role::Join);
      break;
    default: break;
  }
}

void OnlineScreen::click(CanvasPoint p) {
  if (stage_ == Stage::Choose) {
    if (containsPoint(hostButton, p.x, p.y)) connect(Role::Host);
    if (containsPoint(joinButton, p.x, p.y)) stage_ = Stage::Typing;
    return;
  }
  for (int i = 0; i < pickerPlaces; ++i)
    if (containsPoint(pickerCell(i), p.x, p.y)) {
      picked_ = i;
      pickerButton(PadButton::South);
    }
}

void OnlineScreen::connect(Role role) {
  role_ = role;
  link_ = access_.connect(access_.lobby);
  opened_ = paired_ = heardHello_ = false;
  waited_ = 0;
  if (!link_) {
    fail("CANNOT REACH THE LOBBY");
    return;
  }
  const std::string version = std::to_string(lobbyVersion);
  link_->sendText(role == Role::Host ? "HOST " + version : "JOIN " + code_ + " " + version);
  stage_ = Stage::Connecting;
}

void OnlineScreen::network() {
  for (const LinkEvent& e : link_->poll()) {
    switch (e.kind) {
      case LinkEvent::Kind::Opened: opened_ = true; break;
      case LinkEvent::Kind::Text: lobbyLine(e.text); break;
      case LinkEvent::Kind::Binary:
        // A message that is not exactly one well-formed message is dropped, never trusted.
        if (paired_)
          if (const std::optional<PeerMessage> m = decode(e.bytes)) peerMessage(*m);
        break;
      case LinkEvent::Kind::Closed:
        if (stage_ != Stage::Failed)
          fail(opened_ ? "CONNECTION LOST" : "CANNOT REACH THE LOBBY" + (e.text.empty() ? "" : ": " + e.text));
        break;
    }
    if (stage_ == Stage::Failed || done_) return;
  }
}

void OnlineScreen::lobbyLine(const std::string& line) {
  if (line.rfind("ERROR ", 0) == 0) {
    fail(lobbyError(std::string_view(line).substr(6)));
    return;
  }
  if (line.rfind("ROOM ", 0) == 0 && role_ == Role::Host && stage_ == Stage::Connecting) {
    const std::string code = line.substr(5);
    if (!validRoomCode(code)) {
      fail("THE LOBBY GAVE NO ROOM");
      return;
    }
    code_ = code;
    stage_ = Stage::Waiting;
    return;
  }
  if (line == "PAIRED" && !paired_) {
    paired_ = true;
    stage_ = Stage::Meeting;
    waited_ = 0;
    link_->sendBinary(encode(Hello{protocolVersion, rulesFingerprint(matchPictures(run_.assets))}));
    return;
  }
  if (line == "PEER-LEFT") fail("OPPONENT LEFT");
}

void OnlineScreen::peerMessage(const PeerMessage& m) {
  const int me = role_ == Role::Host ? 0 : 1, friendSide = 1 - me;
  if (!heardHello_) {
    // The first word between the two is each one's version; nothing else counts before it.
    const Hello* hello = std::get_if<Hello>(&m);
    if (!hello) return;
    if (hello->protocol != protocolVersion || hello->rules != rulesFingerprint(matchPictures(run_.assets))) {
      fail("DIFFERENT VERSION");
      return;
    }
    heardHello_ = true;
    stage_ = Stage::Choosing;
    sendChoice();
    return;
  }
  if (const Choice* c = std::get_if<Choice>(&m)) {
    if (c->skin >= skinButtonCount || c->map >= mapButtonCount) return;
    skins_[size_t(friendSide)] = c->skin;
    if (role_ == Role::Join) map_ = c->map;
    // Once ready, a side's choice stands: a later "not ready" changes nothing.
    ready_[size_t(friendSide)] = ready_[size_t(friendSide)] || c->ready;
    if (role_ == Role::Host && ready_[0] && ready_[1]) becomeReady();
    return;
  }
  if (const Start* s = std::get_if<Start>(&m); s && role_ == Role::Join) {
    if (s->map >= mapButtonCount || s->skin1 >= skinButtonCount || s->skin2 >= skinButtonCount) return;
    started_ = OnlineStart{std::move(link_), 1, *s, code_};
    done_ = true;
    return;
  }
  if (std::holds_alternative<Leave>(m)) fail("OPPONENT LEFT");
}

void OnlineScreen::sendChoice() {
  const int me = role_ == Role::Host ? 0 : 1;
  link_->sendBinary(encode(Choice{uint8_t(map_), uint8_t(skins_[size_t(me)]), ready_[size_t(me)]}));
}

// The host starts the match once both are ready; the one who joined waits for its Start.
void OnlineScreen::becomeReady() {
  const int me = role_ == Role::Host ? 0 : 1;
  if (!ready_[size_t(me)]) {
    ready_[size_t(me)] = true;
    run_.platform->play(Effect::Start, 0);
    sendChoice();
  }
  if (role_ != Role::Host || !ready_[1]) return;
  Platform& platform = *run_.platform;
  const uint64_t seed = uint64_t(uint32_t(platform.uniform(0, 0x7fffffff))) << 32 |
                        uint64_t(uint32_t(platform.uniform(0, 0x7fffffff)));
  const Start start{seed, uint8_t(map_), uint8_t(skins_[0]), uint8_t(skins_[1])};
  link_->sendBinary(encode(start));
  started_ = OnlineStart{std::move(link_), 0, start, code_};
  done_ = true;
}

void OnlineScreen::choosingKey(int32_t k) {
  const int me = role_ == Role::Host ? 0 : 1;
  if (k == key::ret || k == key::keypadEnter) {
    becomeReady();
    return;
  }
  if (ready_[size_t(me)]) return;
  if (k == key::tab && role_ == Role::Host) focusMap_ = !focusMap_;
  int dx = 0, dy = 0;
  if (k == key::left) dx = -1;
  if (k == key::right) dx = 1;
  if (k == key::up) dy = -1;
  if (k == key::down) dy = 1;
  if (dx == 0 && dy == 0) return;
  if (focusMap_) {
    map_ = wrap(map_ + dx + 4 * dy, mapButtonCount);
    run_.platform->play(Effect::MapClick, 0);
  } else {
    int& skin = skins_[size_t(me)];
    skin = wrap(skin / skinsPerRow + dy, skinButtonCount / skinsPerRow) * skinsPerRow + wrap(skin % skinsPerRow + dx, skinsPerRow);
    run_.platform->play(Effect::SkinClick, 0);
  }
  sendChoice();
}

void OnlineScreen::choosingPad(PadButton b) {
  const int me = role_ == Role::Host ? 0 : 1;
  if (b == PadButton::Start || b == PadButton::South) {
    becomeReady();
    return;
  }
  if (ready_[size_t(me)]) return;
  if ((b == PadButton::LeftShoulder || b == PadButton::RightShoulder) && role_ == Role::Host) {
    map_ = wrap(map_ + (b == PadButton::LeftShoulder ? -1 : 1), mapButtonCount);
    run_.platform->play(Effect::MapClick, 0);
    sendChoice();
    return;
  }
  const bool wasMap = focusMap_;
  focusMap_ = false;
  switch (b) {
    case PadButton::DpadLeft: case PadButton::StickLeft: choosingKey(key::left); break;
    case PadButton::DpadRight: case PadButton::StickRight: choosingKey(key::right); break;
    case PadButton::DpadUp: case PadButton::StickUp: choosingKey(key::up); break;
    case PadButton::DpadDown: case PadButton::StickDown: choosingKey(key::down); break;
    default: break;
  }
  focusMap_ = wasMap;
}

void OnlineScreen::choosingClick(CanvasPoint p) {
  const int me = role_ == Role::Host ? 0 : 1;
  if (containsPoint(buttonStart, p.x, p.y)) {
    becomeReady();
    return;
  }
  if (ready_[size_t(me)]) return;
  bool changed = false;
  if (role_ == Role::Host)
    for (int j = 0; j < mapButtonCount; ++j)
      if (containsPoint(mapButton(j), p.x, p.y)) {
        map_ = j;
        changed = true;
        run_.platform->play(Effect::MapClick, 0);
      }
  for (int i = 0; i < skinButtonCount; ++i)
    if (containsPoint(skinButton(me, i), p.x, p.y)) {
      skins_[size_t(me)] = i;
      changed = true;
      run_.platform->play(Effect::SkinClick, 0);
    }
  if (changed) sendChoice();
}

void OnlineScreen::fail(const std::string& line) {
  failure_ = line;
  stage_ = Stage::Failed;
  if (link_) link_->close();
  link_.reset();
  if (access_.report) access_.report(line);
}

void OnlineScreen::leave() {
  if (link_) {
    if (paired_) link_->sendBinary(encode(Leave{}));
    link_->close();
    link_.reset();
  }
  done_ = true;
}

void OnlineScreen::draw() {
  Image& canvas = run_.canvas;
  const Assets& a = run_.assets;
  if (stage_ == Stage::Choosing) {
    // The menu's own picture, with the host's arena and both fighters' skins framed: each
    // side changes only its own.
    blit(a.menuImg, canvas, 0, 0);
    resolveTheme(map_, run_.theme, run_.themePictures);
    const PixelRect mapFrame = mapButton(map_);
    blit(a.selectorLongImg, canvas, mapFrame.x, mapFrame.y);
    for (int f = 0; f < fighterCount; ++f) {
      const PixelRect skinFrame = skinButton(f, skins_[size_t(f)]);
      blit(a.selectorShortImg, canvas, skinFrame.x, skinFrame.y);
    }
    const int me = role_ == Role::Host ? 0 : 1;
    drawPilots(a, canvas, me);
    fillRect(canvas, {0, 0, canvasW, 20}, panel);
    drawText(a, canvas, "ONLINE  ROOM " + code_ + "  YOU ARE PLAYER " + std::to_string(me + 1), 8, 6, FontStyle::Small);
    const int footTop = player2Button(skinButtonCount - 1).y + 22;
    fillRect(canvas, {0, footTop, canvasW, canvasH - footTop}, panel);
    blit(cropped(a.menuImg, buttonStart), canvas, buttonStart.x, buttonStart.y);
    drawText(a, canvas,
             role_ == Role::Host ? "YOU PICK THE ARENA AND PLAYER 1'S SKIN" : "YOU PICK PLAYER 2'S SKIN: THE HOST PICKS THE ARENA",
             6, footTop + 6, FontStyle::Small);
    drawText(a, canvas, ready_[size_t(me)] ? "YOU ARE READY" : "START OR ENTER WHEN READY", 6, footTop + 18,
             FontStyle::SmallYellow);
    drawText(a, canvas, ready_[size_t(1 - me)] ? "YOUR FRIEND IS READY" : "YOUR FRIEND IS CHOOSING", 6, footTop + 30,
             FontStyle::Small);
    drawText(a, canvas, "ESC: LEAVE", 6, footTop + 42, FontStyle::Small);
    return;
  }

  drawBackdrop(a, canvas);
  drawTextCentred(a, canvas, "ONLINE", canvasW / 2, 24, FontStyle::Big);
  const int cx = canvasW / 2;
  switch (stage_) {
    case Stage::NoLobby:
      drawTextCentred(a, canvas, access_.connect ? "NO LOBBY IS SET" : "THIS BUILD HAS NO ONLINE PLAY", cx, 80,
                      FontStyle::SmallYellow);
      if (access_.connect) {
        drawTextCentred(a, canvas, "A LOBBY PAIRS YOU WITH A FRIEND BY A ROOM CODE.", cx, 100, FontStyle::Small);
        drawTextCentred(a, canvas, "START THE GAME WITH --LOBBY WS://HOST:7420", cx, 116, FontStyle::Small);
        drawTextCentred(a, canvas, "OR PUT A LINE LOBBY = WS://HOST:7420", cx, 128, FontStyle::Small);
        drawTextCentred(a, canvas, "IN THE SETTINGS FILE (PEBBLECLASH --HELP SAYS WHERE).", cx, 140, FontStyle::Small);
        drawTextCentred(a, canvas, "PEBBLECLASH-LOBBY RUNS ONE.", cx, 156, FontStyle::Small);
      }
      drawTextCentred(a, canvas, "ANY KEY: MENU", cx, 200, FontStyle::Small);
      break;
    case Stage::Choose:
      button(a, canvas, hostButton, "HOST", chosenButton_ == 0);
      button(a, canvas, joinButton, "JOIN", chosenButton_ == 1);
      drawTextCentred(a, canvas, "HOST: GET A ROOM CODE FOR A FRIEND. JOIN: TYPE THEIRS.", cx, 160, FontStyle::Small);
      drawTextCentred(a, canvas, "H OR J, OR ARROWS AND ENTER. ESC: MENU", cx, 200, FontStyle::Small);
      break;
    case Stage::Typing: {
      drawTextCentred(a, canvas, "TYPE THE ROOM CODE", cx, 64, FontStyle::SmallYellow);
      const int slotsX = cx - (roomCodeLength * fontBigPitch + 1) / 2;
      for (int i = 0; i < roomCodeLength; ++i) {
        const int x = slotsX + i * fontBigPitch;
        fillRect(canvas, {x + 1, 78 + fontBigH, fontBigPitch - 3, 2}, i == int(code_.size()) ? bright : rim);
      }
      drawText(a, canvas, code_, slotsX, 78, FontStyle::Big);
      for (int i = 0; i < pickerLetters; ++i) {
        const PixelRect r = pickerCell(i);
        fillRect(canvas, r, i == picked_ ? rim : panel);
        if (i == picked_) frameRect(canvas, r, bright);
        drawText(a, canvas, std::string(1, roomCodeAlphabet[size_t(i)]), r.x + (r.w - fontSmallW) / 2 + 1,
                 r.y + (r.h - fontSmallH) / 2 + 1, FontStyle::Small);
      }
      button(a, canvas, deleteButton, "DEL", picked_ == pickerDelete);
      button(a, canvas, okButton, "OK", picked_ == pickerOk);
      drawTextCentred(a, canvas, "ENTER: JOIN  BACKSPACE: DELETE  ESC: BACK", cx, 228, FontStyle::Small);
      break;
    }
    case Stage::Connecting:
      drawTextCentred(a, canvas, "CONNECTING TO THE LOBBY...", cx, 110, FontStyle::Small);
      drawTextCentred(a, canvas, "ESC: MENU", cx, 200, FontStyle::Small);
      break;
    case Stage::Waiting:
      drawTextCentred(a, canvas, "YOUR ROOM CODE", cx, 70, FontStyle::SmallYellow);
      drawTextCentred(a, canvas, code_, cx, 86, FontStyle::Big);
      drawTextCentred(a, canvas, "GIVE IT TO YOUR FRIEND: ONLINE, JOIN, THEN THIS CODE.", cx, 130, FontStyle::Small);
      drawTextCentred(a, canvas, "WAITING FOR THEM...", cx, 146, FontStyle::Small);
      drawTextCentred(a, canvas, "ESC: MENU", cx, 200, FontStyle::Small);
      break;
    case Stage::Meeting:
      drawTextCentred(a, canvas, "MEETING YOUR FRIEND...", cx, 110, FontStyle::Small);
      break;
    case Stage::Failed:
      drawTextCentred(a, canvas, failure_, cx, 110, FontStyle::SmallYellow);
      drawTextCentred(a, canvas, "ANY KEY: MENU", cx, 200, FontStyle::Small);
      break;
    case Stage::Choosing: break;
  }
}
