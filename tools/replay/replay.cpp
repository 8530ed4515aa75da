#include "tools/replay/replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "arena/catalogue.h"
#include "gfx/keys.h"
#include "gfx/random.h"
#include "gfx/shown_text.h"
#include "match/match.h"
#include "online/lobby_protocol.h"
#include "online/checksum.h"
#include "run/run_state.h"
#include "screens/controls.h"
#include "screens/game.h"
#include "screens/menu.h"
#include "screens/menu_layout.h"
#include "screens/sounds.h"
#include "screens/title.h"
#include "sound/mixer.h"

namespace {

// "pad1:south" and the like; throws UsageError for a pad name that is not one.
void parsePadButton(const std::string& where, const std::string& word, ScriptEvent& e) {
  const size_t colon = word.find(':');
  const std::string pad = word.substr(0, colon), button = word.substr(colon + 1);
  if (pad != "pad1" && pad != "pad2")
    throw UsageError(where + "unknown controller " + quotedText(pad) + " (controllers: pad1 pad2)");
  e.fighter = pad == "pad1" ? 0 : 1;
  for (const PadButtonName& p : padButtonNames())
    if (button == p.name) {
      e.pad = p.button;
      return;
    }
  std::string names;
  for (const PadButtonName& p : padButtonNames()) names += std::string(names.empty() ? "" : " ") + p.name;
  throw UsageError(where + "unknown controller button " + quotedText(button) + " (buttons: " + names + ")");
}

constexpr const char* powerupNames[] = {"pistol", "bomb", "speed", "health"};

// A whole decimal integer and nothing else; no sign, no spaces.
bool parseInt(const std::string& s, int& value) {
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size();
}

std::optional<uint64_t> parseSeed(const std::string& v) {
  uint64_t seed = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), seed);
  if (v.empty() || v[0] == '+' || v[0] == '-' || error != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return seed;
}

int positiveInt(const std::string& what, const std::string& s) {
  int v = 0;
  if (!parseInt(s, v) || v < 1) throw UsageError(what + " must be a positive integer, not \"" + s + "\"");
  return v;
}

std::vector<int> parseDraws(const std::string& list) {
  std::vector<int> draws;
  std::string item;
  std::istringstream in(list);
  while (std::getline(in, item, ',')) {
    int v = 0;
    if (!parseInt(item, v) || v > 3)
      throw UsageError("--draws: \"" + item + "\" is not a power-up kind 0-3 (0 pistol, 1 bomb, 2 speed, 3 health)");
    draws.push_back(v);
  }
  if (draws.empty() || list.back() == ',') throw UsageError("--draws: \"" + list + "\" is not a list of kinds 0-3");
  return draws;
}

// Every canvas pixel as a scale x scale block, so pictures for people keep their crisp pixels.
Image scaledUp(const Image& canvas, int scale) {
  if (scale == 1) return canvas;
  Image big = Image::opaque(canvas.width() * scale, canvas.height() * scale);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) big.setArgb(x, y, canvas.argb(x / scale, y / scale));
  return big;
}

// The power-up's kinds, taken from the list in turn.
class ListedDraws : public RandomSource {
 public:
  explicit ListedDraws(const std::vector<int>& draws) : draws_(&draws) {}
  int uniform(int lo, int hi) override {
    const int d = (*draws_)[drawn_++ % draws_->size()];
    return d < lo ? lo : d > hi ? hi : d;
  }
  size_t drawn() const { return drawn_; }

 private:
  const std::vector<int>* draws_;
  size_t drawn_ = 0;
};

// --sync-test N: after every frame, back to the state N frames before and the same flags
// again, as a rollback does; each frame stepped again must come out with the checksum it
// had the first time. Whatever a saved state leaves out, or a step that reads anything but
// the state and the flags, shows here.
class SyncTest {
 public:
  SyncTest(int frames, const Match& start, const ListedDraws& listed, const SeededRandom& seeded, bool useSeeded)
      : ring_(size_t(frames) + 1), n_(frames), useSeeded_(useSeeded) {
    save(0, start, listed, seeded, {}, {});
  }
  // After frame f's straight step with these flags; leaves the state stepped again.
  void afterFrame(int f, Match& match, ListedDraws& listed, SeededRandom& seeded, const InputFlags& in1,
                  const InputFlags& in2) {
    save(f, match, listed, seeded, in1, in2);
    if (f < n_) return;
    const Saved& from = ring_[size_t(f - n_) % ring_.size()];
    match = from.match;
    listed = from.listed;
    seeded = from.seeded;
    RandomSource& random = useSeeded_ ? static_cast<RandomSource&>(seeded) : listed;
    for (int g = f - n_ + 1; g <= f; ++g) {
      Saved& s = ring_[size_t(g) % ring_.size()];
      step(match, s.in1, s.in2, random);
      const uint64_t again = sum(match, listed, seeded);
      if (again != s.sum)
        throw SyncMismatch("sync test: frame " + std::to_string(g) + " steps to another state after rolling back " +
                           std::to_string(n_) + " frames at frame " + std::to_string(f));
      s.match = match;
      s.listed = listed;
      s.seeded = seeded;
    }
  }

 private:
  struct Saved {
    Match match;
    ListedDraws listed{{}};
    SeededRandom seeded;
    InputFlags in1, in2;
    uint64_t sum = 0;
  };
  uint64_t sum(const Match& m, const ListedDraws& listed, const SeededRandom& seeded) const {
    return stateChecksum(m, useSeeded_ ? seeded.state() : uint64_t(listed.drawn()));
  }
  void save(int f, const Match& m, const ListedDraws& listed, const SeededRandom& seeded, const InputFlags& in1,
            const InputFlags& in2) {
    ring_[size_t(f) % ring_.size()] = {m, listed, seeded, in1, in2, sum(m, listed, seeded)};
  }
  std::vector<Saved> ring_;
  int n_;
  bool useSeeded_;
};

// The script's events of one frame, as the platform would deliver them in that frame's drain.
std::vector<Event> eventsOf(const std::vector<ScriptEvent>& script, size_t& next, int frame) {
  std::vector<Event> events;
  while (next < script.size() && script[next].frame <= frame) {
    const ScriptEvent& e = script[next++];
    if (e.frame == frame) events.push_back(eventOf(e));
  }
  return events;
}

// Drives the title or the menu through the screen's own loop: one list of events and one
// pointer position per frame, and the canvas of the last frame kept as the snapshot.
class StillPlatform : public Platform {
 public:
  struct Frame {
    std::optional<CanvasPoint> mouse;
    std::vector<Event> events;
  };
  StillPlatform(std::vector<Frame> frames, const std::vector<std::pair<int, std::string>>& snapshots, int scale)
      : frames_(std::move(frames)), snapshots_(snapshots), scale_(scale) {}

  std::vector<Event> drainEvents() override { return frames_.at(shown_).events; }
  std::optional<CanvasPoint> mousePosition() override { return frames_.at(shown_).mouse; }
  void present(const Image& canvas) override { canvas_ = &canvas; }
  void show() override {
    if (++shown_ < frames_.size()) return;
    for (const auto& [f, file] : snapshots_) savePng(scaledUp(*canvas_, scale_), file);
  }
  void limitFrameRate(int) override {}
  int uniform(int lo, int) override { return lo; }
  [[noreturn]] void quit() override { throw QuitRequested{}; }

 private:
  std::vector<Frame> frames_;
  const std::vector<std::pair<int, std::string>>& snapshots_;
  int scale_;
  size_t shown_ = 0;
  const Image* canvas_ = nullptr;
};

// The menu with the map and both skins picked by clicks, then left with keypad Enter: the
// last frame drawn shows the three selection frames where a player's clicks put them.
std::vector<StillPlatform::Frame> menuClicks(const ReplayOptions& o) {
  auto on = [](const PixelRect& button) {
    return CanvasPoint{button.x + button.w / 2, button.y + button.h / 2};
  };
  // Each click is pressed where the pointer stands, and says so.
  auto clickOn = [&](const PixelRect& button) -> StillPlatform::Frame {
    return {on(button), {{Event::Kind::MouseDown, 0, 1, 0, PadButton::South, on(button)}}};
  };
  std::vector<StillPlatform::Frame> frames = {clickOn(mapButton(o.map)), clickOn(player1Button(o.skin1)),
                                              clickOn(player2Button(o.skin2))};
  // Who plays: one click on a fighter's choice for the CPU at easy, two for hard.
  for (const auto& [fighter, who] : o.cpus)
    for (int k = 0; k < (who == Opponent::Hard ? 2 : who == Opponent::Easy ? 1 : 0); ++k)
      frames.push_back(clickOn(controlButton(fighter)));
  frames.push_back({on(player2Button(o.skin2)), {{Event::Kind::KeyDown, key::keypadEnter, 0}}});
  return frames;
}

void traceFighter(std::ostream& out, const Fighter& f) {
  out << ' ' << f.rect.x << ' ' << f.rect.y << ' ' << f.health << ' ' << (f.facingRight ? 1 : 0) << ' '
      << f.pistolCooldown << ' ' << f.bombCooldown;
}

const char* bombTypeName(BombType t) { return t == BombType::Big ? "big" : "small"; }


}  // namespace

void traceFrame(std::ostream& out, int frame, const Match& w) {
  out << frame;
  traceFighter(out, w.player1);
  traceFighter(out, w.player2);
  out << ' ' << w.bulletGroup.size() << ' ' << w.bombGroup.size() << ' ' << w.explosionGroup.size() << ' '
      << w.powerup.rect.x << ' ' << powerupNames[static_cast<int>(w.powerup.kind)] << '\n';
}

void traceState(std::ostream& out, const Match& w) {
  out << "state";
  for (const Fighter* f : {&w.player1, &w.player2})
    out << ' ' << f->momentumX << ' ' << shortestText(f->momentumY) << ' ' << (f->standing ? 1 : 0) << ' '
        << (f->speed != baseSpeed ? 1 : 0) << ' ' << (f->bombType == BombType::Big ? 1 : 0);
  out << ' ' << w.powerupTimer << '\n';
}

void traceActors(std::ostream& out, const Match& w, bool owners) {
  auto whose = [&](bool facingRight, int owner) {
    if (owners) out << ' ' << (facingRight ? 1 : 0) << ' ' << owner + 1;
    out << '\n';
  };
  for (size_t i = 0; i < w.bulletGroup.size(); ++i) {
    const Bullet& b = w.bulletGroup[i];
    out << "bullet " << b.rect.x << ' ' << b.rect.y;
    whose(b.facingRight, b.owner);
  }
  for (size_t i = 0; i < w.bombGroup.size(); ++i) {
    const Bomb& b = w.bombGroup[i];
    out << "bomb " << b.rect.x << ' ' << b.rect.y << ' ' << bombTypeName(b.type);
    whose(b.facingRight, b.owner);
  }
  for (size_t i = 0; i < w.explosionGroup.size(); ++i) {
    const Explosion& e = w.explosionGroup[i];
    out << "explosion " << e.rect.x << ' ' << e.rect.y << ' ' << e.rect.w << ' ' << e.rect.h << ' ' << e.timer << '\n';
  }
}

void traceArena(std::ostream& out, const Match& w, SpawnPoint spawn1, SpawnPoint spawn2) {
  for (const PixelRect& r : w.stage->solids) out << "solid " << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
  out << "spawn " << spawn1.x << ' ' << spawn1.y << ' ' << spawn2.x << ' ' << spawn2.y << '\n';
  out << "gravity " << shortestText(w.stage->gravity) << '\n';
}

void traceEvents(std::ostream& out, const Match& w) {
  for (const MatchEvent& e : w.events) {
    out << "sound " << eventKindNames[size_t(e.kind)];
    if (e.x != noEventX) out << ' ' << e.x;
    out << '\n';
  }
}

std::string wavBytes(const std::vector<std::int16_t>& interleaved) {
  std::string out;
  auto word = [&](std::uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out += char((v >> (8 * b)) & 0xff);
  };
  const std::uint32_t data = std::uint32_t(interleaved.size() * 2);
  out += "RIFF";
  word(36 + data, 4);
  out += "WAVEfmt ";
  word(16, 4);
  word(1, 2);  // plain PCM
  word(2, 2);  // stereo
  word(sampleRate, 4);
  word(sampleRate * 4, 4);  // bytes a second
  word(4, 2);               // bytes a sample frame
  word(16, 2);
  out += "data";
  word(data, 4);
  for (std::int16_t s : interleaved) word(std::uint16_t(s), 2);
  return out;
}

void writeEffectDigests(std::ostream& out) {
  const SoundBank bank = renderBank();
  for (int e = 0; e < effectCount; ++e) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(checksum(bank.samples[size_t(e)])));
    out << effectNames[size_t(e)] << ' ' << hex << '\n';
  }
}

Event eventOf(const ScriptEvent& e) {
  if (e.fighter >= 0) return {e.down ? Event::Kind::PadDown : Event::Kind::PadUp, 0, 0, e.fighter, e.pad};
  return {e.down ? Event::Kind::KeyDown : Event::Kind::KeyUp, e.key, 0};
}

ReplayOptions parseArguments(const std::vector<std::string>& args) {
  ReplayOptions o;
  bool haveScript = false;
  bool matchOptions = false;  // anything but --assets and --league
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--assets" && a != "--league") matchOptions = true;
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--assets") {
      o.assets = value();
      if (!std::filesystem::is_directory(o.assets)) throw UsageError("--assets: no such folder \"" + o.assets + "\"");
    } else if (a == "--map") {
      const std::string& v = value();
      const int last = int(catalogue().size()) - 1;
      if (!parseInt(v, o.map) || o.map > last)
        throw UsageError("--map must be a map number 0-" + std::to_string(last) + ", not \"" + v + "\"");
    } else if (a == "--frames") {
      o.frames = positiveInt("--frames", value());
      o.framesGiven = true;
    } else if (a == "--draws") {
      o.draws = parseDraws(value());
      o.drawsGiven = true;
    } else if (a == "--cpu") {
      const std::string& v = value();
      const size_t colon = v.find(':');
      const std::string n = v.substr(0, colon);
      const std::optional<Opponent> who = colon == std::string::npos ? Opponent::Hard : parseOpponent(v.substr(colon + 1));
      if ((n != "1" && n != "2") || !who)
        throw UsageError("--cpu wants a fighter 1 or 2 and a strength, as 2 or 2:easy or 2:hard, not \"" + v + "\"");
      const int f = n == "1" ? 0 : 1;
      for (const auto& [g, w] : o.cpus)
        if (g == f) throw UsageError("--cpu: fighter " + n + " is given twice");
      o.cpus.emplace_back(f, *who);
    } else if (a == "--seed") {
      const std::string& v = value();
      o.seed = parseSeed(v);
      if (!o.seed) throw UsageError("--seed must be a whole number 0 to 18446744073709551615, not \"" + v + "\"");
    } else if (a == "--live") {
      const std::string& v = value();
      if (v == "1") o.live = {0};
      else if (v == "2") o.live = {1};
      else if (v == "1,2") o.live = {0, 1};
      else throw UsageError("--live wants 1, 2 or 1,2, not \"" + v + "\"");
    } else if (a == "--sync-test") {
      o.syncTest = positiveInt("--sync-test", value());
      if (o.syncTest > 8) throw UsageError("--sync-test rolls back 1 to 8 frames, not " + std::to_string(o.syncTest));
    } else if (a == "--online") {
      o.online = value();
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--host") {
      o.host = true;
    } else if (a == "--join") {
      o.join = value();
      if (!validRoomCode(o.join))
        throw UsageError("--join wants a room code of " + std::to_string(roomCodeLength) + " letters and digits from " +
                         std::string(roomCodeAlphabet) + ", not " + quotedText(o.join));
    } else if (a == "--record") {
      const std::filesystem::path file = std::filesystem::absolute(value());
      if (!std::filesystem::is_directory(file.parent_path()))
        throw UsageError("--record: no such folder \"" + file.parent_path().string() + "\"");
      o.record = file.string();
    } else if (a == "--league") {
      o.league = positiveInt("--league", value());
    } else if (a == "--screen") {
      const std::string& v = value();
      if (v == "match") o.screen = ReplayScreen::Match;
      else if (v == "title") o.screen = ReplayScreen::Title;
      else if (v == "menu") o.screen = ReplayScreen::Menu;
      else throw UsageError("--screen must be match, title or menu, not \"" + v + "\"");
    } else if (a == "--skins") {
      const std::string& v = value();
      const size_t comma = v.find(',');
      if (comma == std::string::npos || !parseInt(v.substr(0, comma), o.skin1) ||
          !parseInt(v.substr(comma + 1), o.skin2) || o.skin1 >= int(rosterNames.size()) ||
          o.skin2 >= int(rosterNames.size()))
        throw UsageError("--skins wants two roster entries 0-59 as A,B, not \"" + v + "\"");
    } else if (a == "--scale") {
      o.scale = positiveInt("--scale", value());
      if (o.scale > 8) throw UsageError("--scale must be 1 to 8, not " + std::to_string(o.scale));
    } else if (a == "--actors") {
      o.actors = true;
    } else if (a == "--state") {
      o.state = true;
    } else if (a == "--arena") {
      o.arena = true;
    } else if (a == "--sound-events") {
      o.soundEvents = true;
    } else if (a == "--wav") {
      const std::filesystem::path file = std::filesystem::absolute(value());
      if (!std::filesystem::is_directory(file.parent_path()))
        throw UsageError("--wav: no such folder \"" + file.parent_path().string() + "\"");
      o.wav = file.string();
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--effect-digests") {
      o.effectDigests = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--snapshot") {
      const std::string& v = value();
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq + 1 == v.size())
        throw UsageError("--snapshot wants FRAME=FILE.png, not \"" + v + "\"");
      const int f = positiveInt("--snapshot's frame", v.substr(0, eq));
      // Made absolute now: the pictures are read from inside the assets folder.
      const std::filesystem::path file = std::filesystem::absolute(v.substr(eq + 1));
      if (!std::filesystem::is_directory(file.parent_path()))
        throw UsageError("--snapshot: no such folder \"" + file.parent_path().string() + "\"");
      o.snapshots.emplace_back(f, file.string());
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option \"" + a + "\"");
    } else if (haveScript) {
      throw UsageError("only one script, but got \"" + o.script + "\" and \"" + a + "\"");
    } else {
      o.script = a;
      haveScript = true;
    }
  }
  for (const auto& [f, who] : o.cpus)
    for (int l : o.live)
      if (f == l) throw UsageError("fighter " + std::to_string(f + 1) + " cannot be both --cpu and --live");
  if (!o.live.empty() && o.script == "-")
    throw UsageError("--live reads standard input, so the script must come from a file");
  if (!o.live.empty() && o.quiet) throw UsageError("--quiet prints only the last frame, so it cannot go with --live");
  if (o.screen == ReplayScreen::Title && (!o.live.empty() || !o.cpus.empty()))
    throw UsageError("--cpu and --live play a match, not the title");
  if (o.screen == ReplayScreen::Menu && !o.live.empty()) throw UsageError("--live plays a match, not the menu");
  // The menu offers the CPU at its two strengths; the league's other players are not there.
  for (const auto& [f, who] : o.cpus)
    if (o.screen == ReplayScreen::Menu && who != Opponent::Easy && who != Opponent::Hard)
      throw UsageError("the menu offers --cpu N:easy or N:hard, not " + std::string(opponentName(who)));
  if (!o.online.empty()) {
    if (o.host == !o.join.empty()) throw UsageError("--online wants --host or --join CODE");
    const int own = o.host ? 0 : 1;
    for (const auto& [f, who] : o.cpus)
      if (f != own) throw UsageError("--cpu online names this side's own fighter, " + std::to_string(own + 1));
    if (!o.live.empty() || o.drawsGiven || o.syncTest > 0 || !o.wav.empty() || o.screen != ReplayScreen::Match ||
        haveScript)
      throw UsageError("--online plays a match with the peer: no script, --live, --draws, --sync-test or --wav");
    if (!o.host && o.seed) throw UsageError("--seed online is the host's");
  } else if (o.host || !o.join.empty() || !o.record.empty() || o.stats) {
    throw UsageError("--host, --join, --record and --stats go with --online");
  }
  if (o.syncTest > 0 && (!o.live.empty() || o.screen != ReplayScreen::Match))
    throw UsageError("--sync-test replays a scripted match, without --live");
  if (o.league > 0 && matchOptions) throw UsageError("--league plays its own rounds: only --assets goes with it");
  // The title and the menu are one still frame: frame 1 is the only one there is.
  const int lastFrame = o.screen == ReplayScreen::Match ? o.frames : 1;
  for (const auto& [f, file] : o.snapshots)
    if (f > lastFrame)
      throw UsageError("--snapshot: frame " + std::to_string(f) + " is after the last frame, " +
                       std::to_string(lastFrame));
  return o;
}

namespace {

// Lines from another program or a file: read up to a bound, so a stream that never sends a
// newline cannot make the tool hold all of it.
enum class LineRead { Line, End, TooLong };
LineRead boundedLine(std::istream& in, std::string& line, size_t longest) {
  line.clear();
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') return LineRead::Line;
    if (line.size() == longest) return LineRead::TooLong;
    line.push_back(char(c));
  }
  return line.empty() ? LineRead::End : LineRead::Line;
}

constexpr size_t longestScriptLine = 4096, longestLiveLine = 256;

}  // namespace

std::vector<ScriptEvent> parseScript(std::istream& in, const std::string& source, std::optional<uint64_t>* seed) {
  std::vector<ScriptEvent> events;
  bool first = true;
  std::string line;
  int lineNumber = 0;
  int lastFrame = 1;
  for (LineRead r; (r = boundedLine(in, line, longestScriptLine)) != LineRead::End;) {
    ++lineNumber;
    if (r == LineRead::TooLong)
      throw UsageError(source + ":" + std::to_string(lineNumber) + ": a line longer than " +
                       std::to_string(longestScriptLine) + " bytes");
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frame, direction, key, extra;
    if (!(words >> frame)) continue;
    const std::string where = source + ":" + std::to_string(lineNumber) + ": ";
    const bool firstLine = std::exchange(first, false);
    if (frame == "seed") {
      // A recorded online match names the seed its power-ups were drawn from.
      std::string value;
      std::optional<uint64_t> s;
      if (!firstLine) throw UsageError(where + "a seed line comes before everything else");
      if (!(words >> value) || (words >> extra) || !(s = parseSeed(value)))
        throw UsageError(where + "expected \"seed S\" with S a whole number, got " + quotedText(line));
      if (seed) *seed = s;
      continue;
    }
    if (!(words >> direction >> key) || (words >> extra))
      throw UsageError(where + "expected \"FRAME down|up KEY\", got " + quotedText(line));
    ScriptEvent e;
    if (!parseInt(frame, e.frame) || e.frame < 1)
      throw UsageError(where + "frame must be a positive integer, not " + quotedText(frame));
    if (e.frame < lastFrame)
      throw UsageError(where + "frame " + frame + " comes after frame " + std::to_string(lastFrame));
    lastFrame = e.frame;
    if (direction != "down" && direction != "up")
      throw UsageError(where + "direction must be down or up, not " + quotedText(direction));
    e.down = direction == "down";
    e.key = 0;
    if (key.find(':') != std::string::npos) {
      parsePadButton(where, key, e);
      events.push_back(e);
      continue;
    }
    std::string names;
    for (const KeyBinding& k : keyboardMap()) {
      if (key == k.name) e.key = k.key;
      names += std::string(names.empty() ? "" : " ") + k.name;
    }
    if (e.key == 0) throw UsageError(where + "unknown key " + quotedText(key) + " (keys: " + names + ")");
    events.push_back(e);
  }
  if (in.bad()) throw UsageError(source + ": cannot be read");
  return events;
}

void runReplay(const ReplayOptions& options, const std::vector<ScriptEvent>& script, const Assets& assets,
               std::ostream& out, std::istream* liveIn) {
  if (options.screen != ReplayScreen::Match) {
    std::vector<StillPlatform::Frame> frames = {{{}, {{Event::Kind::KeyDown, key::space, 0}}}};
    if (options.screen == ReplayScreen::Menu) frames = menuClicks(options);
    StillPlatform platform(std::move(frames), options.snapshots, options.scale);
    auto s = std::make_unique<RunState>();
    initRunState(*s, platform, assets, Image::opaque(canvasW, canvasH));
    if (options.screen == ReplayScreen::Title)
      title(*s);
    else
      menu(*s);
    return;
  }

  // The power-up's kinds: the listed ones, unless --seed alone asks for seeded draws.
  ListedDraws listed(options.draws);
  SeededRandom seeded(streamSeed(options.seed.value_or(0), 0));
  const bool useSeeded = options.seed && !options.drawsGiven;
  RandomSource& random = useSeeded ? static_cast<RandomSource&>(seeded) : listed;
  PictureCache cache;
  ThemeSlots theme;
  resolveTheme(options.map, theme, cache);
  Match match = newMatch(options.map, theme, {assets.characters.at(size_t(options.skin1)), assets.characters.at(size_t(options.skin2))},
                         matchPictures(assets), random);
  if (options.arena) {
    const MapEntry& entry = catalogue().at(size_t(options.map));
    traceArena(out, match, entry.player1Spawn, entry.player2Spawn);
  }
  Controls controls;
  // A fighter played by the computer ignores the keys and buttons of its side.
  std::unique_ptr<Player> players[fighterCount];
  InputFlags played[fighterCount];
  for (const auto& [f, who] : options.cpus)
    players[f] = makePlayer(who, f, streamSeed(options.seed.value_or(0), uint64_t(f) + 1));
  auto flagsOf = [&](int f) { return players[f] ? played[f] : controls.flags(f); };
  const bool live = !options.live.empty() && liveIn;
  std::vector<InputFlags> liveHeld(options.live.size());
  Image canvas = Image::opaque(canvasW, canvasH);
  // The match's sound, mixed offline by the game's own mixer at the volume a run starts
  // with: each frame first plays out what already rings, then starts its own events.
  std::unique_ptr<SoundBank> bank;
  Mixer mixer;
  std::vector<std::int16_t> sound;
  if (!options.wav.empty()) {
    bank = std::make_unique<SoundBank>(renderBank());
    mixer.bank = bank.get();
    mixer.setChoice({options.mute, volumeDefault});
  }
  std::optional<SyncTest> sync;
  if (options.syncTest > 0) sync.emplace(options.syncTest, match, listed, seeded, useSeeded);
  size_t next = 0;
  for (int f = 1; live && !options.framesGiven ? true : f <= options.frames; ++f) {
    // The match screen's frame, less its window: Escape and Back are only keys here.
    beginFrame(match, random);
    for (const auto& [at, file] : options.snapshots)
      if (at == f) {
        drawMatch(match, canvas);
        savePng(scaledUp(canvas, options.scale), file);
      }
    endFrame(match, flagsOf(0), flagsOf(1));
    if (sync) sync->afterFrame(f, match, listed, seeded, flagsOf(0), flagsOf(1));
    if (bank) {
      const size_t at = sound.size();
      sound.resize(at + 2 * size_t(wavFramesPerFrame));
      mixer.mix(sound.data() + at, wavFramesPerFrame);
      for (const MatchEvent& e : match.events) mixer.play(effectFor(e.kind), panFor(e.x));
    }
    for (const Event& e : eventsOf(script, next, f)) controls.apply(e);
    for (int p = 0; p < fighterCount; ++p)
      if (players[p]) played[p] = players[p]->decide(match);
    if (options.quiet && f < options.frames) continue;
    traceFrame(out, f, match);
    if (options.state) traceState(out, match);
    if (options.actors) traceActors(out, match, options.state);
    if (options.soundEvents) traceEvents(out, match);
    if (!live) continue;
    out.flush();
    if (options.framesGiven && f == options.frames) break;
    std::vector<Event> liveEvents;
    if (!readLiveLine(*liveIn, f, options.live, liveHeld, liveEvents)) break;
    // In this frame's drain, as a script's keys of this frame would be: they drive the next
    // update, as a CPU player's decision after this frame does.
    for (const Event& e : liveEvents) controls.apply(e);
  }
  if (bank) {
    std::ofstream file(options.wav, std::ios::binary);
    if (!(file << wavBytes(sound)) || !file.flush()) throw std::runtime_error("cannot write " + options.wav);
  }
}

bool readLiveLine(std::istream& in, int frame, const std::vector<int>& live, std::vector<InputFlags>& held,
                  std::vector<Event>& events) {
  std::string line;
  const LineRead r = boundedLine(in, line, longestLiveLine);
  if (r == LineRead::End) return false;
  if (r == LineRead::TooLong)
    throw UsageError("standard input, after frame " + std::to_string(frame) + ": a line longer than " +
                     std::to_string(longestLiveLine) + " bytes");
  const std::optional<std::vector<InputFlags>> flags = parseLiveFlags(line, live.size());
  if (!flags)
    throw UsageError("standard input, after frame " + std::to_string(frame) + ": " + quotedText(line) + " is not " +
                     (live.size() == 1 ? "a fighter's flags" : "two fighters' flags") +
                     " (letters from LRJSB, or - for none" + (live.size() == 1 ? "" : ", one space between") + ")");
  // Pressed and released as keys, so they act exactly as a script's keys would.
  for (size_t i = 0; i < live.size(); ++i) {
    for (const KeyBinding& k : keyboardMap()) {
      if (k.fighter != live[i]) continue;
      const bool was = held[i].*k.flag, now = (*flags)[i].*k.flag;
      if (was != now) events.push_back({now ? Event::Kind::KeyDown : Event::Kind::KeyUp, k.key, 0});
    }
    held[i] = (*flags)[i];
  }
  return true;
}

std::string shortestText(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
  // The fewest significant digits that read back as v, each count correctly rounded by
  // printf: exact in both C libraries the tool is built with, as strtod is.
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  // "-d.ddde+XX" taken apart into sign, digits and exponent.
  const std::string e(text);
  const bool negative = e[0] == '-';
  const size_t mark = e.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < mark; ++i)
    if (e[i] != '.') digits += e[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(e.c_str() + mark + 1);
  const int n = int(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  scientific += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number comes out in all its digits, exact as printf gives them, not padded
    // with zeros after the shortest ones.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", negative ? -v : v);
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
  } else {
    fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
  }
  // The shorter, fixed when they tie, as std::to_chars chooses.
  return (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::optional<std::vector<InputFlags>> parseLiveFlags(const std::string& text, size_t fighters) {
  std::string line = text;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<InputFlags> out;
  size_t at = 0;
  for (size_t i = 0; i < fighters; ++i) {
    if (i > 0) {
      if (at >= line.size() || line[at] != ' ') return std::nullopt;
      ++at;
    }
    const size_t end = std::min(line.find(' ', at), line.size());
    const std::string group = line.substr(at, end - at);
    at = end;
    InputFlags in;
    if (group == "-") {
      out.push_back(in);
      continue;
    }
    if (group.empty()) return std::nullopt;
    for (char c : group) {
      bool* flag = c == 'L' ? &in.left : c == 'R' ? &in.right : c == 'J' ? &in.jumping : c == 'S' ? &in.shooting
                 : c == 'B' ? &in.throwing : nullptr;
      if (!flag || *flag) return std::nullopt;  // not a flag, or one given twice
      *flag = true;
    }
    out.push_back(in);
  }
  if (at != line.size()) return std::nullopt;
  return out;
}
