#include "online/session.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <string>

#include "online/checksum.h"

namespace {

constexpr double frameMs = 1000.0 / framesPerSecond;
// Frame-advantage holds: judged over so many ticks, and at most one in so many frames.
constexpr int holdSpacing = 10;
// Outstanding pings remembered, so that a peer that never answers costs nothing.
constexpr size_t maxPings = 8;
// Frames a side owes at most after waiting for the peer; a longer wait is time lost.
constexpr int maxBehind = 60;

// Whether `played` already holds an effect of this kind; takes it off so that two shots
// in one frame need two played shots.
bool takePlayed(FrameEvents& unmatched, EventKind kind) {
  for (int i = 0; i < unmatched.count; ++i)
    if (unmatched.items[size_t(i)].kind == kind) {
      unmatched.items[size_t(i)] = unmatched.items[size_t(--unmatched.count)];
      return true;
    }
  return false;
}

}  // namespace

Session::Session(const SessionConfig& config, Match start, SeededRandom random)
    : config_(config), match_(std::move(start)), random_(random) {
  if (config_.localFighter != 0 && config_.localFighter != 1) throw std::invalid_argument("localFighter is 0 or 1");
  config_.inputDelay = std::max(1, config_.inputDelay);
  config_.maxRollback = std::max(1, config_.maxRollback);
  config_.checksumPeriod = std::max(1, config_.checksumPeriod);
  // Every frame that may still be redone, the one before the oldest, and the newest.
  ring_.resize(size_t(config_.maxRollback) + 2);
  Saved& first = slot(0);
  first.frame = 0;
  first.match = match_;
  first.random = random_;
  // Frames 1 to the delay hold nothing on either side, known to both from the start.
  local_.assign(size_t(config_.inputDelay) + 1, InputFlags{});
  remote_ = predicted_ = local_;
  remoteKnown_ = localAcked_ = config_.inputDelay;
}

InputFlags Session::remoteFor(int frame) const {
  return remote_[size_t(std::min(frame, remoteKnown_))];
}

void Session::receive(const PeerMessage& message, double nowMs) {
  lastHeard_ = nowMs;
  const int localKnown = int(local_.size()) - 1;
  // The furthest frame the peer can have flags for: it waits once it is maxRollback frames
  // beyond this side's flags, and adds its own inputDelay ahead of where it stands.
  const int window = localKnown + config_.maxRollback + config_.inputDelay;
  // Its clock may run ahead of its frames by the frames it owes.
  const int clockWindow = window + maxBehind;
  if (const Inputs* in = std::get_if<Inputs>(&message)) {
    const int64_t last = int64_t(in->first) + int64_t(in->flags.size()) - 1;
    if (in->first < 1 || int64_t(in->ack) > localKnown || int64_t(in->frame) > clockWindow || last > window) {
      ++stats_.dropped;
      return;
    }
    localAcked_ = std::max(localAcked_, int(in->ack));
    remoteFrame_ = std::max(remoteFrame_, int(in->frame));
    clocks_[clockCount_++ % clocks_.size()] = {nowMs, int(in->frame)};
    // Only flags that follow on from those held are taken: a gap is filled by a later
    // message, which carries everything not yet acknowledged.
    for (size_t i = 0; i < in->flags.size(); ++i) {
      const int f = int(in->first) + int(i);
      if (f <= remoteKnown_) continue;
      if (f != remoteKnown_ + 1) break;
      remote_.push_back(in->flags[i]);
      ++remoteKnown_;
      lastFlagsAt_ = nowMs;
      // A frame already stepped with a guess that was wrong is stepped again.
      const int ended = begun_ ? frame_ - 1 : frame_;
      if (f <= ended && predicted_[size_t(f)] != in->flags[i] && (redoFrom_ == 0 || f < redoFrom_)) redoFrom_ = f;
    }
    settle();
  } else if (const Checksum* c = std::get_if<Checksum>(&message)) {
    const int f = int(c->frame);
    if (c->frame < uint32_t(config_.checksumPeriod) || c->frame > uint32_t(localKnown) ||
        f % config_.checksumPeriod != 0 || remoteSums_.size() > 64) {
      ++stats_.dropped;
      return;
    }
    remoteSums_.emplace_back(c->frame, c->value);
    settle();
  } else if (const Ping* p = std::get_if<Ping>(&message)) {
    outgoing_.push_back(Pong{p->id});
  } else if (const Pong* p = std::get_if<Pong>(&message)) {
    for (auto it = pings_.begin(); it != pings_.end(); ++it)
      if (it->first == p->id) {
        const double sample = std::max(0.0, nowMs - it->second);
        rtt_ = haveRtt_ ? rtt_ * 0.875 + sample * 0.125 : sample;
        haveRtt_ = true;
        // The least of the last few, for the frame advantage: a sample held up by a stall
        // says nothing about how far away the peer's clock is.
        rttSamples_[rttSampleCount_++ % rttSamples_.size()] = sample;
        pings_.erase(pings_.begin(), it + 1);
        return;
      }
    ++stats_.dropped;
  } else if (std::holds_alternative<Leave>(message)) {
    peerLeft_ = true;
  } else if (const Bye* b = std::get_if<Bye>(&message)) {
    if (config_.lastFrame > 0 && int64_t(b->frames) == config_.lastFrame) {
      byeHeard_ = true;
      settle();
    } else {
      ++stats_.dropped;
    }
  }
}

void Session::rollBack() {
  if (redoFrom_ == 0) return;
  const int from = redoFrom_;
  redoFrom_ = 0;
  const int last = begun_ ? frame_ - 1 : frame_;
  if (from > last) return;
  const Saved& before = slot(from - 1);
  if (before.frame != from - 1) throw std::logic_error("rollback beyond the saved frames");
  match_ = before.match;
  random_ = before.random;
  for (int f = from; f <= last; ++f) {
    ::beginFrame(match_, random_);
    endFrameAndSave(f, true);
  }
  const int redone = last - from + 1;
  ++stats_.rollbacks;
  stats_.framesRedone += redone;
  stats_.longestRollback = std::max(stats_.longestRollback, redone);
}

void Session::endFrameAndSave(int f, bool redo) {
  const InputFlags mine = local_[size_t(f)], theirs = remoteFor(f);
  predicted_[size_t(f)] = theirs;
  ::endFrame(match_, config_.localFighter == 0 ? mine : theirs, config_.localFighter == 0 ? theirs : mine);
  Saved& s = slot(f);
  FrameEvents played = redo && s.frame == f ? s.played : FrameEvents{};
  // A redone frame plays only what it has beyond what was played for it already.
  FrameEvents unmatched = played;
  for (const MatchEvent& e : match_.events)
    if (!takePlayed(unmatched, e.kind)) {
      sounds_.push_back(e);
      played.add(e.kind, e.x);
    }
  s.frame = f;
  s.match = match_;
  s.random = random_;
  s.played = played;
}

void Session::settle() {
  if (state_ != SessionState::Running) return;
  const int ended = begun_ ? frame_ - 1 : frame_;
  // Nothing is final while a redo is pending: the frames after it are not what they will be.
  int upTo = std::min(remoteKnown_, ended);
  if (redoFrom_ != 0) upTo = std::min(upTo, redoFrom_ - 1);
  if (config_.lastFrame > 0) upTo = std::min(upTo, config_.lastFrame);
  for (int f = confirmed_ + 1; f <= upTo; ++f) {
    newlyConfirmed_.push_back(f);
    if (f % config_.checksumPeriod == 0) {
      const uint64_t sum = stateChecksum(slot(f).match, slot(f).random);
      localSums_.emplace_back(uint32_t(f), sum);
      outgoing_.push_back(Checksum{uint32_t(f), sum});
    }
  }
  confirmed_ = std::max(confirmed_, upTo);
  // Compare what both sides have; each list is in frame order.
  for (auto l = localSums_.begin(); l != localSums_.end();) {
    auto r = std::find_if(remoteSums_.begin(), remoteSums_.end(), [&](const auto& p) { return p.first == l->first; });
    if (r == remoteSums_.end()) {
      ++l;
      continue;
    }
    if (r->second != l->second) {
      desync_ = Desync{int(l->first), l->second, r->second};
      state_ = SessionState::OutOfSync;
      return;
    }
    ++stats_.checksumsMatched;
    remoteSums_.erase(r);
    l = localSums_.erase(l);
  }
  // A checksum of the peer's for a frame this side has confirmed, with no partner left,
  // came twice.
  std::erase_if(remoteSums_, [&](const auto& p) { return int(p.first) <= confirmed_; });
  if (config_.lastFrame > 0 && confirmed_ >= config_.lastFrame) {
    if (!byeSent_) {
      outgoing_.push_back(Bye{uint32_t(config_.lastFrame)});
      byeSent_ = true;
    }
    // Ends once both sent their Bye and every checksum was compared.
    if (byeHeard_ && localSums_.empty()) state_ = SessionState::Ended;
  }
}

bool Session::beginTick(const InputFlags& local, double nowMs) {
  if (begun_) endTick();
  rollBack();
  settle();
  if (nowMs - lastPingMs_ >= config_.pingPeriodMs && state_ == SessionState::Running) {
    lastPingMs_ = nowMs;
    if (pings_.size() == maxPings) pings_.erase(pings_.begin());
    pings_.emplace_back(++pingId_, nowMs);
    outgoing_.push_back(Ping{pingId_});
  }
  bool step = state_ == SessionState::Running && (config_.lastFrame == 0 || frame_ < config_.lastFrame);
  if (step && frame_ + 1 > remoteKnown_ + config_.maxRollback) {
    ++stats_.waits;
    stats_.longestWait = std::max(stats_.longestWait, ++waitRun_);
    waitQuiet_ = std::max(waitQuiet_, nowMs - lastFlagsAt_);
    if (waitQuiet_ <= stallQuietMs) stats_.longestWaitHeard = std::max(stats_.longestWaitHeard, waitRun_);
    // A frame owed: stepped later, beside a frame of its own, so that a wait costs this
    // side's clock nothing once the flags come.
    behind_ = std::min(behind_ + 1, maxBehind);
    step = false;
  } else if (step) {
    waitRun_ = 0;
    waitQuiet_ = 0;
    // How far ahead of the peer this side runs. Each message says where the peer's clock
    // stood half a round trip before it came, and the clock has run on at 60 a second
    // since; a message held up by a stall says less than it should, so the best of the last
    // second's is taken, and nothing is judged while the peer has been quiet too long. A
    // hold needs ten guesses in a row that all find this side a frame or more ahead.
    if (haveRtt_ && nowMs - lastHeard_ <= stallQuietMs) {
      double least = rttSamples_[0];
      for (size_t i = 1; i < std::min(rttSampleCount_, rttSamples_.size()); ++i) least = std::min(least, rttSamples_[i]);
      double peerNow = -1e9;
      for (size_t i = 0; i < std::min(clockCount_, clocks_.size()); ++i)
        if (nowMs - clocks_[i].heardMs <= 1000)
          peerNow = std::max(peerNow, clocks_[i].clock + (least / 2 + nowMs - clocks_[i].heardMs) / frameMs);
      const double ahead = frame_ + behind_ - peerNow;
      leastAhead_ = advantageSamples_ == 0 ? ahead : std::min(leastAhead_, ahead);
      ++advantageSamples_;
    } else {
      advantageSamples_ = 0;
    }
    ++sinceHold_;
    if (sinceHold_ >= holdSpacing && advantageSamples_ >= holdSpacing && leastAhead_ >= 1.0) {
      ++stats_.holds;
      sinceHold_ = 0;
      advantageSamples_ = 0;
      step = false;
    } else if (advantageSamples_ >= holdSpacing) {
      advantageSamples_ = 0;
    }
  }
  if (step && behind_ > 0 && frame_ + 2 <= remoteKnown_ + config_.maxRollback &&
      (config_.lastFrame == 0 || frame_ + 1 < config_.lastFrame)) {
    // One owed frame, stepped whole and not drawn, before this tick's own.
    --behind_;
    ++stats_.caughtUp;
    startFrame(local);
    endTick();
  }
  if (step) startFrame(local);
  sendInputs();
  return step;
}

void Session::startFrame(const InputFlags& local) {
  ++frame_;
  ++stats_.framesStepped;
  // This tick's flags act inputDelay frames on.
  local_.push_back(local);
  if (int(predicted_.size()) <= frame_) predicted_.resize(size_t(frame_) + 1);
  ::beginFrame(match_, random_);
  begun_ = true;
}

void Session::endTick() {
  if (!begun_) return;
  begun_ = false;
  endFrameAndSave(frame_, false);
  settle();
}

void Session::sendInputs() {
  if (state_ != SessionState::Running && state_ != SessionState::Ended) return;
  Inputs in;
  in.ack = uint32_t(remoteKnown_);
  in.frame = uint32_t(frame_ + behind_);
  in.first = uint32_t(localAcked_ + 1);
  const size_t from = size_t(localAcked_) + 1, to = std::min(local_.size(), from + size_t(maxInputsPerMessage));
  in.flags.assign(local_.begin() + std::ptrdiff_t(from), local_.begin() + std::ptrdiff_t(to));
  outgoing_.push_back(std::move(in));
}

std::vector<MatchEvent> Session::takeSounds() { return std::exchange(sounds_, {}); }
std::vector<PeerMessage> Session::takeOutgoing() { return std::exchange(outgoing_, {}); }
std::vector<int> Session::takeConfirmed() { return std::exchange(newlyConfirmed_, {}); }

const Match& Session::stateAfter(int f) const {
  if (slot(f).frame != f) throw std::out_of_range("frame " + std::to_string(f) + " is no longer saved");
  return slot(f).match;
}
const SeededRandom& Session::randomAfter(int f) const {
  if (slot(f).frame != f) throw std::out_of_range("frame " + std::to_string(f) + " is no longer saved");
  return slot(f).random;
}

std::vector<InputFlags> Session::confirmedFlags(int fighter) const {
  const std::vector<InputFlags>& from = fighter == config_.localFighter ? local_ : remote_;
  return {from.begin() + 1, from.begin() + 1 + confirmed_};
}
