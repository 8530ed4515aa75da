#include "screens/online_match.h"

#include <cstdio>

#include "gfx/keys.h"
#include "online/checksum.h"
#include "run/run_state.h"
#include "screens/game.h"
#include "screens/overlay.h"
#include "screens/session_script.h"
#include "screens/sounds.h"
#include "screens/text.h"

namespace {

bool leaves(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::escape;
  return e.kind == Event::Kind::PadDown && (e.pad == PadButton::Back || e.pad == PadButton::Guide);
}
bool asksForRematch(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::ret || e.key == key::keypadEnter;
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::Start;
}
bool anyPress(const Event& e) {
  return e.kind == Event::Kind::KeyDown || e.kind == Event::Kind::PadDown || e.kind == Event::Kind::MouseDown;
}

// The round trip in the bottom right corner, out of the banner's and the fighters' way.
void drawRoundTrip(const Assets& a, Image& canvas, double rttMs) {
  const std::string figure = rttMs > 0 ? std::to_string(int(rttMs + 0.5)) + " MS" : "- MS";
  drawText(a, canvas, figure, canvasW - 2 - textWidth(figure, FontStyle::Small), canvasH - fontSmallH - 1,
           FontStyle::Small);
}

}  // namespace

OnlineMatchScreen::OnlineMatchScreen(RunState& run, OnlineAccess& access, OnlineStart start)
    : run_(run),
      access_(access),
      link_(std::move(start.link)),
      fighter_(start.fighter),
      start_(start.start),
      room_(std::move(start.room)),
      picture_(Image::opaque(canvasW, canvasH)) {
  run.platform->showPointer(false);
  run.platform->setPeople({true, false});
  // A series against a friend starts at 0 - 0, and so does the next one at home.
  run.wins = {};
  lastHeard_ = now();
  setUp();
}

double OnlineMatchScreen::now() const { return access_.clockMs ? access_.clockMs() : frames_ * 1000.0 / framesPerSecond; }

void OnlineMatchScreen::setUp() {
  // The host's seed for the first match; each rematch draws from a stream of it that both
  // sides know, so no word about it need cross.
  const uint64_t seed = rematches_ == 0 ? start_.seed : streamSeed(start_.seed, uint64_t(rematches_));
  seed_ = seed;
  resolveTheme(start_.map, run_.theme, run_.themePictures);
  const std::array<Image, fighterCount> skins = {run_.assets.characters.at(start_.skin1),
                                                 run_.assets.characters.at(start_.skin2)};
  SeededRandom random = powerupRandom(seed);
  Match match = newMatch(start_.map, run_.theme, skins, matchPictures(run_.assets), random);
  SessionConfig config;
  config.localFighter = fighter_;
  session_.emplace(config, std::move(match), random);
  controls_ = {};
  counted_ = false;
  rematchAsked_ = rematchHeard_ = false;
  drawMatch(session_->match(), picture_);
}

void OnlineMatchScreen::end(const std::string& line, bool closeLink) {
  if (!ending_.empty()) return;
  ending_ = line;
  if (link_ && closeLink) {
    // What the session still has to say goes first: the checksum that lets the other side
    // see the parting for itself, rather than a closed link.
    for (const PeerMessage& m : session_->takeOutgoing()) link_->sendBinary(encode(m));
    link_->close();
  }
  if (access_.report) access_.report(line);
  run_.platform->stopSounds();
}

void OnlineMatchScreen::network(double t) {
  for (const LinkEvent& e : link_->poll()) {
    if (!ending_.empty()) return;
    lastHeard_ = t;
    switch (e.kind) {
      case LinkEvent::Kind::Opened: break;
      case LinkEvent::Kind::Text:
        if (e.text == "PEER-LEFT") peerGone_ = "OPPONENT LEFT";
        break;
      case LinkEvent::Kind::Closed:
        if (peerGone_.empty()) peerGone_ = "CONNECTION LOST";
        break;
      case LinkEvent::Kind::Binary: {
        const std::optional<PeerMessage> m = decode(e.bytes);
        if (!m) break;  // counted by nobody, trusted by nothing
        if (std::holds_alternative<Leave>(*m)) {
          peerGone_ = "OPPONENT LEFT";
          break;
        }
        if (std::holds_alternative<Rematch>(*m)) {
          if (awaitingMarker_) {
            awaitingMarker_ = false;  // what follows is the other side's new match
          } else if (!rematchHeard_) {
            rematchHeard_ = true;
            if (rematchAsked_) {
              ++rematches_;
              setUp();
              link_->sendBinary(encode(Rematch{}));
              awaitingMarker_ = true;
            }
          }
          break;
        }
        // A peer that plays a set number of frames (the replay tool) ends with Bye once it
        // has them all confirmed; this side answers once it has them too, and the match is
        // over for both.
        if (const Bye* bye = std::get_if<Bye>(&*m); bye && !awaitingMarker_) {
          byeAt_ = int(std::min<uint32_t>(bye->frames, uint32_t(1) << 30));
          break;
        }
        // The other side's finished match still talks until it has begun the new one.
        if (!awaitingMarker_) session_->receive(*m, t);
        break;
      }
    }
  }
}

bool OnlineMatchScreen::frame() {
  Platform& platform = *run_.platform;
  const double t = now();
  ++frames_;
  if (ending_.empty()) network(t);
  if (ending_.empty()) {
    if (session_->state() == SessionState::OutOfSync) {
      const Desync& d = *session_->desync();
      char line[160];
      std::snprintf(line, sizeof line, "out of sync at frame %d: checksum %016llx on this side, %016llx on the other",
                    d.frame, static_cast<unsigned long long>(d.local), static_cast<unsigned long long>(d.remote));
      if (access_.report) access_.report(line);
      if (access_.keepReport) {
        const int frames = session_->confirmedFrame();
        const std::string play = "play it with: pebbleclash-replay --map " + std::to_string(start_.map) + " --skins " +
                                 std::to_string(start_.skin1) + "," + std::to_string(start_.skin2) + " --frames " +
                                 std::to_string(frames) + " FILE";
        access_.keepReport(sessionScript(seed_, {"an online match in room " + room_ + ", recorded by fighter " +
                                                     std::to_string(fighter_ + 1) + "'s side", line, play},
                                         session_->confirmedFlags(0), session_->confirmedFlags(1)));
      }
      end("OUT OF SYNC");
    } else if (session_->peerLeft()) {
      end("OPPONENT LEFT");
    } else if (byeAt_ > 0 && session_->confirmedFrame() >= byeAt_) {
      // The other side ends on this Bye and closes the link itself: closing first could
      // reach it before the Bye does.
      link_->sendBinary(encode(Bye{uint32_t(byeAt_)}));
      end("OPPONENT LEFT", false);
    } else if (!peerGone_.empty()) {
      // Read only now, so a parting the last messages showed is told as what it is.
      end(peerGone_);
    } else if (t - lastHeard_ > silenceLimitMs) {
      end("CONNECTION LOST");
    }
  }

  if (ending_.empty() && session_->beginTick(controls_.flags(0), t)) {
    drawMatch(session_->match(), picture_);
    session_->endTick();
  }
  if (ending_.empty()) {
    for (int f : session_->takeConfirmed()) {
      const Result r = session_->stateAfter(f).result;
      if (counted_ || r == Result::None) continue;
      counted_ = true;
      if (r == Result::Player1Won) ++run_.wins[0];
      if (r == Result::Player2Won) ++run_.wins[1];
    }
    for (const MatchEvent& e : session_->takeSounds()) platform.play(effectFor(e.kind), panFor(e.x));
    for (const PeerMessage& m : session_->takeOutgoing()) link_->sendBinary(encode(m));
  }

  blit(picture_, run_.canvas, 0, 0);
  if (session_->match().result != Result::None) drawTallyAndHint(run_.assets, run_.wins, run_.canvas);
  if (rematchAsked_ && !rematchHeard_)
    drawTextCentred(run_.assets, run_.canvas, "WAITING FOR YOUR FRIEND'S ENTER", canvasW / 2, bannerHintY + 16,
                    FontStyle::SmallYellow);
  drawRoundTrip(run_.assets, run_.canvas, session_->rttMs());
  if (!ending_.empty()) {
    dimCanvas(run_.canvas);
    drawTextCentred(run_.assets, run_.canvas, ending_, canvasW / 2, canvasH / 2 - 12, FontStyle::Big);
    drawTextCentred(run_.assets, run_.canvas, "ANY KEY: MENU", canvasW / 2, canvasH / 2 + 24, FontStyle::Small);
  }
  platform.present(run_.canvas);

  bool leave = false;
  const bool over = !ending_.empty();
  // No pause online, and a window left behind keeps playing: P and the focus do nothing.
  for (const Event& e : platform.drainEvents()) {
    if (e.kind == Event::Kind::Quit) {
      if (link_ && ending_.empty()) link_->sendBinary(encode(Leave{}));
      platform.quit();
    }
    soundKey(run_, e);
    if (over) {
      if (anyPress(e)) leave = true;
      continue;
    }
    controls_.apply(e);
    if (leaves(e)) leave = true;
    if (counted_ && !rematchAsked_ && asksForRematch(e)) {
      rematchAsked_ = true;
      link_->sendBinary(encode(Rematch{}));
      if (rematchHeard_) {
        ++rematches_;
        setUp();
        link_->sendBinary(encode(Rematch{}));
        awaitingMarker_ = true;
      }
    }
  }
  platform.show();
  if (leave) {
    if (ending_.empty() && link_) {
      link_->sendBinary(encode(Leave{}));
      link_->close();
    }
    platform.stopSounds();
    run_.wins = {};
  }
  return !leave;
}
