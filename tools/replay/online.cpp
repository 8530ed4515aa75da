#include "tools/replay/online.h"

#include <fstream>
#include <random>

#include "gfx/png.h"
#include "online/checksum.h"
#include "online/lobby_protocol.h"
#include "screens/game.h"
#include "screens/session_script.h"

namespace {

// Quiet this long in a match, and the peer is gone.
constexpr double silenceMs = 10000;

std::string lobbyError(const std::string& reason, const std::string& code) {
  if (reason == "NO-ROOM") return "no room " + code + " in the lobby";
  if (reason == "FULL") return "room " + code + " already has two players";
  if (reason == "VERSION") return "the lobby is of another version";
  if (reason == "LIMIT") return "the lobby cut the connection: too many wrong codes or messages";
  if (reason == "EXPIRED") return "the room expired";
  return "the lobby refused: " + reason;
}

}  // namespace

OnlinePeer::OnlinePeer(const ReplayOptions& options, const Assets& assets, Link& link, std::ostream& out,
                       std::ostream& roomOut)
    : options_(options), assets_(assets), link_(link), out_(out), roomOut_(roomOut), fighter_(options.host ? 0 : 1) {
  rules_ = rulesFingerprint(matchPictures(assets));
  for (const auto& [f, who] : options.cpus)
    if (f == fighter_) cpu_ = makePlayer(who, f, 0);
}

OnlinePeer::~OnlinePeer() = default;

void OnlinePeer::send(const PeerMessage& m) {
  const std::vector<uint8_t> bytes = encode(m);
  link_.sendBinary(bytes);
}

void OnlinePeer::lobbyLine(const std::string& line) {
  const size_t space = line.find(' ');
  const std::string word = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (word == "ERROR") throw OnlineError(lobbyError(rest, options_.join));
  // The peer leaves as soon as it has ended: once every frame is confirmed here too and
  // this side's Bye went out, its leaving is the end of the handshake (the lobby's word
  // may overtake the peer's Bye).
  if (word == "PEER-LEFT" && finished()) {
    finish();
    return;
  }
  if (word == "PEER-LEFT") throw OnlineError(phase_ == Phase::Playing ? "OPPONENT LEFT" : "the other player left");
  if (phase_ != Phase::Lobby) return;
  if (word == "ROOM" && options_.host && validRoomCode(rest)) {
    roomOut_ << "room " << rest << '\n';
    roomOut_.flush();
  } else if (word == "PAIRED") {
    phase_ = Phase::Greeting;
    send(Hello{protocolVersion, rules_});
    const int skin = options_.host ? options_.skin1 : options_.skin2;
    send(Choice{uint8_t(options_.host ? options_.map : 0), uint8_t(skin), true});
  }
}

void OnlinePeer::begin(const Start& start) {
  if (start.map >= catalogue().size() || start.skin1 >= assets_.characters.size() || start.skin2 >= assets_.characters.size())
    throw OnlineError("the host started a match this game does not have");
  seed_ = start.seed;
  map_ = start.map;
  skins_[0] = start.skin1;
  skins_[1] = start.skin2;
  PictureCache cache;
  ThemeSlots theme;
  resolveTheme(map_, theme, cache);
  SeededRandom random = powerupRandom(seed_);
  Match match = newMatch(map_, theme, {assets_.characters.at(size_t(skins_[0])), assets_.characters.at(size_t(skins_[1]))},
                         matchPictures(assets_), random);
  SessionConfig config;
  config.localFighter = fighter_;
  config.lastFrame = options_.frames;
  session_ = std::make_unique<Session>(config, std::move(match), random);
  // A CPU player online has its own stream of the seed, as offline.
  for (const auto& [f, who] : options_.cpus)
    if (f == fighter_) cpu_ = makePlayer(who, f, streamSeed(seed_, uint64_t(f) + 1));
  phase_ = Phase::Playing;
}

void OnlinePeer::peerMessage(const PeerMessage& m, double nowMs) {
  if (phase_ == Phase::Playing) {
    session_->receive(m, nowMs);
    return;
  }
  if (phase_ != Phase::Greeting) return;
  if (const Hello* h = std::get_if<Hello>(&m)) {
    if (h->protocol != protocolVersion || h->rules != rules_) throw OnlineError("DIFFERENT VERSION");
    peerHello_ = *h;
  } else if (const Choice* c = std::get_if<Choice>(&m)) {
    peerReady_ = c->ready;
    peerSkin_ = c->skin;
  } else if (const Start* s = std::get_if<Start>(&m)) {
    if (!options_.host && peerHello_) begin(*s);
  } else if (std::holds_alternative<Leave>(m)) {
    throw OnlineError("the other player left");
  }
  if (options_.host && phase_ == Phase::Greeting && peerHello_ && peerReady_) {
    uint64_t seed = 0;
    if (options_.seed) {
      seed = *options_.seed;
    } else {
      std::random_device device;
      seed = (uint64_t(device()) << 32) ^ device();
    }
    if (peerSkin_ >= int(assets_.characters.size())) throw OnlineError("the other player chose a skin this game does not have");
    const Start start{seed, uint8_t(options_.map), uint8_t(options_.skin1), uint8_t(peerSkin_)};
    send(start);
    begin(start);
  }
}

void OnlinePeer::printConfirmed() {
  for (int f : session_->takeConfirmed()) {
    if (f > options_.frames) continue;
    const Match& m = session_->stateAfter(f);
    if (!options_.quiet || f == options_.frames) {
      traceFrame(out_, f, m);
      if (options_.state) traceState(out_, m);
      if (options_.actors) traceActors(out_, m, options_.state);
      if (options_.soundEvents) traceEvents(out_, m);
    }
    for (const auto& [at, file] : options_.snapshots)
      if (at == f) {
        // The frame's picture shows the world before its updates, as offline.
        Match before = session_->stateAfter(f - 1);
        SeededRandom random = session_->randomAfter(f - 1);
        beginFrame(before, random);
        Image canvas = Image::opaque(canvasW, canvasH);
        drawMatch(before, canvas);
        savePng(canvas, file);
      }
  }
  out_.flush();
}

bool OnlinePeer::tick(double nowMs) {
  if (phase_ == Phase::Done) return false;
  if (lastHeard_ < 0) lastHeard_ = nowMs;
  for (LinkEvent& e : link_.poll()) {
    switch (e.kind) {
      case LinkEvent::Kind::Opened:
        if (phase_ == Phase::Connecting) {
          phase_ = Phase::Lobby;
          link_.sendText(options_.host ? "HOST " + std::to_string(lobbyVersion)
                                       : "JOIN " + options_.join + " " + std::to_string(lobbyVersion));
        }
        break;
      case LinkEvent::Kind::Text:
        lastHeard_ = nowMs;
        lobbyLine(e.text);
        break;
      case LinkEvent::Kind::Binary: {
        lastHeard_ = nowMs;
        const std::optional<PeerMessage> m = decode(e.bytes);
        if (m) peerMessage(*m, nowMs);
        break;
      }
      case LinkEvent::Kind::Closed:
        if (session_ && session_->state() == SessionState::Ended) break;
        if (finished()) {
          finish();
          break;
        }
        throw OnlineError(e.text.empty() ? "the lobby closed the connection" : "connection lost: " + e.text);
    }
    if (phase_ == Phase::Done) return false;
  }
  if (phase_ != Phase::Playing) return true;
  if (nowMs - lastHeard_ > silenceMs) throw OnlineError("CONNECTION LOST");
  if (playStart_ < 0) playStart_ = nowMs;

  if (session_->beginTick(localFlags_, nowMs)) {
    session_->endTick();
    lastStep_ = nowMs;
    // A CPU decides on the newest frame, predicted as it is: its flags act after the delay.
    if (cpu_) localFlags_ = cpu_->decide(session_->match());
  }
  session_->takeSounds();
  for (const PeerMessage& m : session_->takeOutgoing()) send(m);
  printConfirmed();
  if (session_->state() == SessionState::OutOfSync) {
    const Desync& d = *session_->desync();
    char line[160];
    std::snprintf(line, sizeof line, "OUT OF SYNC at frame %d: checksum %016llx here, %016llx from the other side", d.frame,
                  static_cast<unsigned long long>(d.local), static_cast<unsigned long long>(d.remote));
    if (!options_.record.empty()) std::ofstream(options_.record) << script();
    link_.close();
    phase_ = Phase::Done;
    throw OnlineError(line);
  }
  if (session_->state() == SessionState::Ended) {
    finish();
    return false;
  }
  return true;
}

bool OnlinePeer::finished() const {
  return session_ && session_->state() != SessionState::OutOfSync && session_->confirmedFrame() >= options_.frames;
}

void OnlinePeer::finish() {
  printConfirmed();
  if (!options_.record.empty()) {
    std::ofstream file(options_.record);
    if (!(file << script()) || !file.flush()) throw OnlineError("cannot write " + options_.record);
  }
  link_.close();
  phase_ = Phase::Done;
}

std::string OnlinePeer::statsLine() const {
  if (!session_) return "online: no match played";
  const SessionStats& s = session_->stats();
  // From the tick of the first frame to the end of the tick of the last one stepped: the
  // closing handshake's wait is no part of the pace.
  const double seconds = (lastStep_ - playStart_) / 1000 + 1.0 / 60;
  char line[400];
  std::snprintf(line, sizeof line,
                "online: fighter %d, %d frames stepped in %.2f s (%.3f a second), %d redone in %d rollbacks "
                "(%.3f a frame, longest %d), %d holds, %d owed frames caught up, %d ticks waiting (longest %d in a row, %d with the peer's flags coming), round trip %.1f ms, "
                "%d checksums matched, %d messages dropped",
                fighter_ + 1, s.framesStepped, seconds, seconds > 0 ? s.framesStepped / seconds : 0.0, s.framesRedone,
                s.rollbacks, s.framesStepped > 0 ? double(s.framesRedone) / s.framesStepped : 0.0, s.longestRollback,
                s.holds, s.caughtUp, s.waits, s.longestWait, s.longestWaitHeard, session_->rttMs(), s.checksumsMatched, s.dropped);
  return line;
}

std::string OnlinePeer::script() const {
  if (!session_) return "";
  std::vector<std::string> notes = {"an online match on map " + std::to_string(map_) + " with skins " +
                                    std::to_string(skins_[0]) + "," + std::to_string(skins_[1]) + ", " +
                                    std::to_string(session_->confirmedFrame()) + " frames confirmed, recorded by fighter " +
                                    std::to_string(fighter_ + 1) + "'s side"};
  if (const auto& d = session_->desync()) {
    char line[160];
    std::snprintf(line, sizeof line, "out of sync at frame %d: checksum %016llx on this side, %016llx on the other", d->frame,
                  static_cast<unsigned long long>(d->local), static_cast<unsigned long long>(d->remote));
    notes.push_back(line);
  }
  notes.push_back("play it with: pebbleclash-replay --map " + std::to_string(map_) + " --skins " + std::to_string(skins_[0]) +
                  "," + std::to_string(skins_[1]) + " --frames " + std::to_string(session_->confirmedFrame()) + " FILE");
  return sessionScript(seed_, notes, session_->confirmedFlags(0), session_->confirmedFlags(1));
}
