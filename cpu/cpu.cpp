#include "cpu/cpu.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "cpu/nav.h"
#include "match/match.h"

namespace {

// How each strength plays. Everything else is the same code.
struct Tuning {
  int horizon;          // frames each candidate plan is played out in a copy of the match
  int replanEvery;      // frames between choices of plan under fire; twice that otherwise
  bool richPlans;       // more candidates: walks and jumps of several lengths, dodges, the best few moves
  bool foeShoots;       // expects the foe to fire when lined up, and so dodges
  bool plannedBombs;    // throws only when a copy says the burst catches the foe
  bool powerups;        // goes out of its way for the power-up
  int hesitatePercent;  // chance, at each choice, of pausing instead
  int hesitateMin, hesitateMax;
  double hesitateSlack;  // how much worse than the best plan a pause may be
  int holdTurn;          // frames a way it turned to is held at least
  double deal, take;  // worth of a point of damage dealt, and taken
  double race;        // worth of the share of the health left between the two
  double travel;      // worth of a frame nearer the goal
  // A person's delay: it sees the foe, the shots, the bombs and the power-up as they were
  // this many frames ago (drawn afresh now and then, within the range).
  int seesLateMin, seesLateMax;
  // Frames from lining up to pulling the trigger.
  int aimMin, aimMax;
};

constexpr Tuning hardTuning{40, 3, true, true, true, true, 3, 4, 10, 4.0, 12, 10.0, 10.0, 150.0, 0.5, 10, 12, 2, 5};
constexpr Tuning easyTuning{40, 10, false, false, false, false, 12, 10, 30, 40.0, 12, 10.0, 10.0, 0.0, 0.5, 18, 24, 12, 30};

const Tuning& tuningOf(CpuStrength s) { return s == CpuStrength::Hard ? hardTuning : easyTuning; }

// A fair start: for so many frames of a match the CPU moves but holds its fire and its
// bombs, so that a new player has time to find their fighter.
constexpr int holdsFireHard = framesPerSecond, holdsFireEasy = 2 * framesPerSecond;
// A foe seen beside it this much of late (a slow average of the frames it was) keeps beside it.
constexpr double keepsBesideFrom = 0.3;
// Easy lets the chance go by in this percent of its line-ups.
constexpr int easyLetsGo = 25;
// A winner's hops, standing where it landed: one every so many frames.
constexpr int hopEveryMin = 70, hopEveryMax = 140;

// Spots of the arena worked out per frame of studying it.
constexpr int spotsPerFrame = 12;
// Every goal's cost starts here, so that a power-up worth more than its distance can
// still sit below the foe's spots.
constexpr int goalBase = 200;
constexpr int farCost = 600;
// What a boost the foe takes is worth to it, as this fighter sees it.
constexpr double foesBoost = 30;

// The power-up draws of the copies: the CPU cannot know the next kind, so it assumes one.
struct AssumedKind : RandomSource {
  int uniform(int lo, int) override { return lo; }
};

const Fighter& fighterOf(const Match& m, int f) { return f == 0 ? m.player1 : m.player2; }

int bulletHeight(const Match& m) { return boxOf(m.stage->pictures.bullet).h; }

// A bullet from the shooter's pistol, fired now, passes through the target's height.
bool linedUp(const Fighter& shooter, const Fighter& target, int bulletH) {
  const int dy = target.rect.y - shooter.rect.y;
  return dy > -fighterSize / 2 && dy < fighterSize / 2 + bulletH;
}

// Facing the target and far enough for the bullet, which starts ahead of the pistol.
bool facing(const Fighter& shooter, const Fighter& target) {
  const int dx = target.rect.x - shooter.rect.x;
  return shooter.facingRight ? dx > 4 : dx < -6;
}

bool clearLine(const SolidIndex& solids, int fromX, int toX, int y, int bulletH) {
  const int x0 = std::min(fromX, toX), x1 = std::max(fromX, toX);
  if (x1 <= x0) return true;
  return firstOverlap({x0, y, x1 - x0, bulletH}, solids) < 0;
}

bool clearShot(const Match& m, const Fighter& shooter, const Fighter& target) {
  const int bh = bulletHeight(m);
  const int from = shooter.facingRight ? shooter.rect.x + fighterSize : shooter.rect.x;
  const int to = shooter.facingRight ? target.rect.x : target.rect.x + fighterSize;
  return clearLine(m.stage->solidIndex, from, to, shooter.rect.y + fighterSize / 2, bh);
}

bool alive(const Fighter& f) { return f.health > 0; }

int sign(int v) { return (v > 0) - (v < 0); }

InputFlags held(int dir, bool jump) { return {dir > 0, dir < 0, jump, false, false}; }

// Where a fighter comes to stand, holding the keys it is given: its spot and the frames until
// it gets there, or no spot when it falls out or lands on none.
struct Landing {
  int node = -1;
  int frames = 0;  // until it stands on the spot, its last steps sideways included
  bool fell = false;
  int air = 0;     // until it lands
  int x = 0;       // where it lands
};

// keys(t) gives the keys of the t-th frame from now.
template <class Keys>
Landing landingOf(const NavGraph& nav, const Fighter& f, Keys keys, bool* touchesPowerup = nullptr) {
  Ghost g{f.rect, f.momentumY, f.facingRight, false, f.speed};
  Landing l;
  l.x = f.rect.x;
  if (f.momentumY == groundMomentum) {
    l.node = nav.nodeUnder(f.rect);
    if (l.node >= 0) {
      l.frames = std::abs(f.rect.x - nav.nodes[size_t(l.node)].x) / 2;
      return l;
    }
  }
  bool airborne = f.momentumY != groundMomentum;
  for (int t = 0; t < 300; ++t) {
    const Contacts c = g.step(keys(t), nav.index, nav.gravity);
    if (touchesPowerup && overlaps(g.rect, powerupBox)) *touchesPowerup = true;
    if (g.fellOut) {
      l.fell = true;
      return l;
    }
    if (!c.bottom) airborne = true;
    if (c.bottom && airborne) {
      l.node = nav.nodeUnder(g.rect);
      l.frames = l.air = t + 1;
      l.x = g.rect.x;
      if (l.node >= 0) l.frames += std::abs(g.rect.x - nav.nodes[size_t(l.node)].x) / 2;
      return l;
    }
  }
  return l;
}

Landing landingOf(const NavGraph& nav, const Fighter& f) {
  return landingOf(nav, f, [](int) { return InputFlags{}; });
}

// Frames to the goal from a spot reached `elapsed` frames from now. The frames gone by
// count in full on the way, and fade to a tenth as the foe comes in reach: there what counts
// is what the look-ahead sees done to it, not how long the fighter spends in the air doing
// it, but sooner is still better than later.
int reckon(int elapsed, int toGoal) {
  constexpr int inReach = goalBase + 40, fade = 40;
  const int over = std::clamp(toGoal - inReach, 0, fade);
  return std::min(farCost + goalBase, toGoal + elapsed / 10 + elapsed * over * 9 / (10 * fade));
}

}  // namespace

std::optional<CpuStrength> parseCpuStrength(std::string_view name) {
  if (name == "easy") return CpuStrength::Easy;
  if (name == "hard") return CpuStrength::Hard;
  return std::nullopt;
}

const char* cpuStrengthName(CpuStrength s) { return s == CpuStrength::Hard ? "hard" : "easy"; }

CpuPlayer::CpuPlayer(int fighter, CpuStrength strength, uint64_t seed)
    : fighter_(fighter), strength_(strength), random_(seed) {}

// A jump is pressed for the first frames of its leg only: held on, it would jump again
// on landing, which no plan means.
InputFlags CpuPlayer::Plan::at(int frame) const {
  constexpr int press = 6;
  for (int i = 0; i < count; ++i) {
    const Leg& p = legs[size_t(i)];
    if (frame < p.frames || i == count - 1) return held(p.dir, p.jump && frame < press);
    frame -= p.frames;
  }
  return {};
}

CpuPlayer::Plan CpuPlayer::Plan::after(int frames) const {
  const int frames0 = frames;
  Plan rest;
  rest.count = 0;
  for (int i = 0; i < count; ++i) {
    Leg p = legs[size_t(i)];
    if (i < count - 1 && frames >= p.frames) {
      frames -= p.frames;
      continue;
    }
    if (frames > 0) {
      p.frames = std::max(0, p.frames - frames);
      p.jump = false;  // already pressed, or missed
      frames = 0;
    }
    rest.legs[size_t(rest.count++)] = p;
  }
  rest.throwAt = throwAt >= frames0 ? throwAt - frames0 : -1;
  rest.follow = follow;
  return rest;
}

// What may hurt it soon: shots (a bullet in flight toward it, or the foe lined up and facing
// it), which only a jump gets out of the way of, and bombs, which running away does too.
CpuPlayer::Threat CpuPlayer::threatOf(const Match& match) const {
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  const PixelRect near{me.rect.x - 120, me.rect.y - 60, 240 + fighterSize, 120 + fighterSize};
  Threat threat;
  for (const Bullet& b : match.bulletGroup)
    if (overlaps(b.rect, near) && b.facingRight == (b.rect.x < me.rect.x)) threat.shots = true;
  for (const Bomb& b : match.bombGroup)
    if (overlaps(b.rect, near)) threat.bombs = true;
  if (alive(foe) && foeShoots() && linedUp(foe, me, bulletHeight(match)) && facing(foe, me)) threat.shots = true;
  return threat;
}

// Hard expects the foe to fire when it can, unless it has not fired for a while: a foe that
// never shoots is soon not dodged.
bool CpuPlayer::foeShoots() const {
  constexpr int forgetAfter = 5 * framesPerSecond;
  return tuningOf(strength_).foeShoots && frame_ - std::max(lastFoeShot_, foeFired_) < forgetAfter;
}

// From each spot it stands on, the move that brings it nearest the goal, from the spot's
// exact place: first a few steps to get there, then the move's keys until it lands. At the
// goal, or where no move gets nearer, it stands.
InputFlags CpuPlayer::followKeys(Follow& st, const Fighter& me, const std::vector<int>& field) const {
  if (st.moving && st.frame < st.move.frames) {
    const NavMove& m = st.move;
    const int t = st.frame++;
    return held(t < m.firstFrames ? m.first : m.then, m.jump && t == 0);
  }
  st.moving = false;
  if (me.momentumY != groundMomentum) return {};
  const int here = nav_->nodeUnder(me.rect);
  if (here < 0) return {};
  const NavNode& n = nav_->nodes[size_t(here)];
  const int dx = n.x - me.rect.x;
  if (std::abs(dx) > 1) return held(sign(dx), false);
  const NavEdge* best = nullptr;
  for (const NavEdge& e : n.out)
    if (field[size_t(e.to)] < unreachable && (!best || e.frames + field[size_t(e.to)] < best->frames + field[size_t(best->to)]))
      best = &e;
  if (!best || best->frames + field[size_t(best->to)] > field[size_t(here)]) {
    // A goal of its own: the power-up's jump, when that is what made it one.
    if (&field == &goalField_ && !powerupGoal_.empty() && field[size_t(here)] == powerupGoal_[size_t(here)] &&
        n.powerupFrames >= 0) {
      st = {true, n.powerupMove, 0};
      return followKeys(st, me, field);
    }
    return {};
  }
  st = {true, best->move, 0};
  return followKeys(st, me, field);
}

// The way a plan first walks in its first frames, 0 if it does not.
int CpuPlayer::firstDir(const Plan& plan, const Fighter& me) const {
  if (plan.follow) {
    Follow st = follow_;
    const InputFlags in = followKeys(st, me, goalField_);
    return in.left == in.right ? 0 : in.right ? 1 : -1;
  }
  for (int f = 0; f < 8; ++f) {
    const InputFlags in = plan.at(f);
    if (in.left != in.right) return in.right ? 1 : -1;
  }
  return 0;
}

// Whether riding the arena's moves would take it anywhere from where it is or lands.
bool CpuPlayer::onTheWay(const Fighter& me) const {
  const Landing land = landingOf(*nav_, me);
  if (land.node < 0) return false;
  const NavNode& n = nav_->nodes[size_t(land.node)];
  for (const NavEdge& e : n.out)
    if (e.frames + goalField_[size_t(e.to)] <= goalField_[size_t(land.node)]) return true;
  return false;
}

InputFlags CpuPlayer::keysOf(const Plan& plan, int frame, Follow& state, const Fighter& me,
                             const std::vector<int>& field) const {
  return plan.follow ? followKeys(state, me, field) : plan.at(frame);
}

// The first frames of a new arena go to working it out, a few spots a frame, whether or not
// another player already did: that way a match plays the same whatever ran before it.
bool CpuPlayer::study(const Match& match) {
  const Stage& stage = *match.stage;
  if (stageSeen_ != &stage) {
    stageSeen_ = &stage;
    if (!nav_ || nav_->solids != stage.solids || nav_->gravity != stage.gravity) {
      nav_ = knownNavGraph(stage.solids, stage.gravity);
      builder_.reset();
      spots_.clear();
      search_ = {};
      int spots = 0;
      if (nav_) {
        spots = int(nav_->nodes.size());
      } else {
        builder_ = std::make_shared<NavBuilder>(stage.solids, stage.gravity);
        spots = builder_->spots();
      }
      studyFrames_ = (spots + spotsPerFrame - 1) / spotsPerFrame;
    }
  }
  if (studyFrames_ <= 0) return true;
  --studyFrames_;
  if (builder_ && builder_->advance(spotsPerFrame)) {
    nav_ = builder_->graph();
    keepNavGraph(nav_);
    builder_.reset();
  }
  return false;
}

void CpuPlayer::observe(const Match& match) {
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  const int dx = foe.rect.x - foeLastX_;
  if (seenFoe_ && std::abs(dx) <= boostedSpeed) {
    foeDir_ = sign(dx);
    // Whether it keeps coming at this fighter: a slow average of its steps toward it.
    const int toward = sign(fighterOf(match, fighter_).rect.x - foe.rect.x);
    const double step = foeDir_ == 0 ? 0.5 : foeDir_ == toward ? 1.0 : 0.0;
    foeApproach_ += (step - foeApproach_) / 20;
  }
  foeLastX_ = foe.rect.x;
  // A shot is seen leaving its pistol (its pistol cooling down again).
  if (seenFoe_ && foe.pistolCooldown > foeLastCooldown_) lastFoeShot_ = frame_;
  foeLastCooldown_ = foe.pistolCooldown;
  // The same in the world as it was seen before the guess carried it forward: the guess never
  // fires, so there a foe that fires as often as its pistol lets it looks forever cool.
  if (seenFoe_ && seenFoeCooldown_ > foeLastSeenCooldown_) foeFired_ = frame_;
  foeLastSeenCooldown_ = seenFoeCooldown_;
  if (seenFoe_ && foe.health < foeLastHealth_) lastHit_ = frame_;
  foeLastHealth_ = foe.health;
  seenFoe_ = true;
  const Fighter& me = fighterOf(match, fighter_);
  if (me.rect.x == lastX_ && me.rect.y == lastY_) {
    ++stillFor_;
  } else {
    stillFor_ = 0;
  }
  lastX_ = me.rect.x;
  lastY_ = me.rect.y;
}

// What taking the power-up is worth to this fighter now, in points of the score; health is
// counted by the health it gives back, so its worth here is that.
double CpuPlayer::powerupWorth(const Match& match) const {
  const Tuning& t = tuningOf(strength_);
  if (!t.powerups || match.powerup.rect.x != powerupBox.x) return 0;
  // Not in its last moments: the next one takes the boost back.
  if (powerupPeriod - match.powerupTimer < 150) return 0;
  switch (match.powerup.kind) {
    case PowerupKind::Health: return t.take * (maxHealth - fighterOf(match, fighter_).health);
    case PowerupKind::Pistol: return 40;
    case PowerupKind::Bomb: return 30;
    case PowerupKind::Speed: return 12;
  }
  return 0;
}

// The goals, and the frames from every spot to the nearest. The foe's: spots level with
// the foe with a clear line of fire, those a jump or a bomb hurts it from, and a little
// further the spot it stands on or lands on. With the power-up worth having, also the spots
// a jump from which takes it, at what getting to the foe from there costs, less its worth.
void CpuPlayer::makeFields(const Match& match) {
  const NavGraph& nav = *nav_;
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  std::vector<NavGoal> goals;
  jumpBombs_.clear();
  bombSpots_.clear();
  bombsOnly_ = false;
  const Landing foeAt = landingOf(nav, foe);
  foeNode_ = foeAt.node;
  if (foeAt.node >= 0 && alive(foe)) {
    const NavNode& target = nav.nodes[size_t(foeAt.node)];
    bombsOnly_ = true;
    for (const AttackSpot& s : spotsAt(match, foeAt.node)) {
      if (s.kind == AttackKind::Level || s.kind == AttackKind::JumpShot) bombsOnly_ = false;
      const int far = std::max(0, std::abs(target.x - nav.nodes[size_t(s.node)].x) - 160) / 3;
      const int extra = s.kind == AttackKind::Level ? 0 : s.kind == AttackKind::JumpShot ? 12 : 30;
      if (s.kind == AttackKind::JumpBomb) jumpBombs_.push_back(s);
      if (s.kind == AttackKind::Bomb) bombSpots_.push_back(s.node);
      goals.push_back({s.node, goalBase + far + extra});
    }
    goals.push_back({foeAt.node, goalBase + 60});
  }
  attackField_ = navField(nav, goals);
  worth_ = powerupWorth(match);
  powerupGoal_.clear();
  if (worth_ <= 0) {
    goalField_ = attackField_;
    return;
  }
  const int frames = int(worth_ / tuningOf(strength_).travel);
  powerupGoal_.assign(nav.nodes.size(), -1);
  for (size_t i = 0; i < nav.nodes.size(); ++i) {
    const NavNode& n = nav.nodes[i];
    if (n.powerupFrames < 0 || n.powerupLanding < 0) continue;
    const int after = std::min(attackField_[size_t(n.powerupLanding)], farCost + goalBase);
    powerupGoal_[i] = std::max(0, reckon(n.powerupMove.frames, after) - frames);
    goals.push_back({int(i), powerupGoal_[i]});
  }
  goalField_ = navField(nav, goals);
}

void CpuPlayer::searchSpots(const Match& match, int node) {
  constexpr int spotsPerFrame = 12;
  if (search_.target != node) {
    const PixelRect bomb = boxOf(match.stage->pictures.bomb);
    search_ = startAttackSearch(*nav_, node, {bulletHeight(match), bomb.w, bomb.h});
  } else {
    advanceAttackSearch(*nav_, search_, spotsPerFrame);
  }
  if (search_.done) {
    spots_[node] = std::move(search_.spots);
    search_ = {};
  } else {
    untilReplan_ = 1;  // on with it in the next frame, and the choice of plan after that
  }
}

const std::vector<AttackSpot>& CpuPlayer::spotsAt(const Match& match, int node) const {
  auto it = spots_.find(node);
  if (it != spots_.end()) return it->second;
  const PixelRect bomb = boxOf(match.stage->pictures.bomb);
  return spots_[node] = attackSpots(*nav_, node, {bulletHeight(match), bomb.w, bomb.h});
}

// Frames from where this fighter comes to stand, carrying on with the plan from `frame`,
// to its goal, or -1 when it falls out.
int CpuPlayer::standingCost(const Fighter& f, const Plan& plan, int frame, const std::vector<int>& field,
                            bool* touchesPowerup) const {
  const Landing l = landingOf(*nav_, f, [&](int t) { return plan.at(frame + t); }, touchesPowerup);
  if (l.fell) return -1;
  if (l.node < 0) return farCost + goalBase;
  return reckon(frame + l.frames, field[size_t(l.node)]);
}

// The worth of the health both have at the end of a look-ahead against what they had: each
// point dealt or taken, and the race, since trading blow for blow is good for whoever has
// more to trade with. A foe brought down is the best there is, and being brought down the
// worst.
double CpuPlayer::healthWorth(int mine0, int foes0, int mine, int foes) const {
  const Tuning& t = tuningOf(strength_);
  if (mine <= 0) return -2000;
  double worth = t.deal * (foes0 - foes) - t.take * (mine0 - mine);
  if (foes <= 0) return worth + 500;
  worth += t.race * (double(mine) / (mine + foes) - double(mine0) / (mine0 + foes0));
  return worth;
}

// What the foe holds in the f-th frame of a look-ahead: a foe that keeps coming is taken to
// come on, jumping after this fighter when it is higher; one that wanders to carry on a
// little; and for hard, either fires whenever it is lined up and facing this fighter.
InputFlags CpuPlayer::foeGuess(const Fighter& foe, const Fighter& me, int f, int bh) const {
  InputFlags in;
  if (foeApproach_ > 0.6) {
    const int dx = me.rect.x - foe.rect.x;
    in = held(dx > 1 ? 1 : dx < -1 ? -1 : 0, me.rect.y < foe.rect.y - fighterSize / 2);
  } else if (f < 12) {
    in = held(foeDir_, false);
  }
  if (foeShoots()) in.shooting = linedUp(foe, me, bh) && facing(foe, me);
  return in;
}

// Plays the plan out in a copy of the match against a guess of the foe, and scores it.
double CpuPlayer::judge(const Match& match, const Plan& plan, int horizon) const {
  const Tuning& t = tuningOf(strength_);
  Match sim = match;  // its events are imagined ones: never read, never heard
  AssumedKind kinds;
  const int bh = bulletHeight(match);
  const int myHealth0 = fighterOf(match, fighter_).health, foeHealth0 = fighterOf(match, 1 - fighter_).health;
  const PixelRect start = fighterOf(match, fighter_).rect;
  bool iDied = false, foeDied = false, moved = false;
  int took = -1;  // who took the power-up in the copy
  int lastFrame = horizon;
  Follow follow = plan.follow && plan_.follow ? follow_ : Follow{};
  int settled = 0;  // the last frame it moved in: of two plans alike, the sooner
  PixelRect last = start;
  for (int f = 0; f < horizon; ++f) {
    const Fighter& me = fighterOf(sim, fighter_);
    const Fighter& foe = fighterOf(sim, 1 - fighter_);
    InputFlags mine = keysOf(plan, f, follow, me, took >= 0 ? attackField_ : goalField_);
    mine.throwing = f == plan.throwAt;
    mine.shooting = !mine.throwing && linedUp(me, foe, bh) && facing(me, foe);
    InputFlags theirs = foeGuess(foe, me, f, bh);
    const bool powerupThere = sim.powerup.rect.x == powerupBox.x;
    if (fighter_ == 0)
      step(sim, mine, theirs, kinds);
    else
      step(sim, theirs, mine, kinds);
    if (powerupThere && sim.powerup.rect.x != powerupBox.x && took < 0) {
      took = overlaps(sim.player1.rect, powerupBox) ? 0 : 1;
    }
    const Fighter& now = fighterOf(sim, fighter_);
    if (!(now.rect == (f == 0 ? start : last))) settled = f + 1;
    last = now.rect;
    moved = moved || !(now.rect == start);
    if (!alive(fighterOf(sim, fighter_))) {
      iDied = true;
      lastFrame = f;
      break;
    }
    if (!alive(fighterOf(sim, 1 - fighter_))) {
      foeDied = true;
      lastFrame = f;
      break;
    }
    // A bomb's look-ahead lasts only until the bombs have burst.
    if (plan.throwAt >= 0 && f > plan.throwAt && f + 1 >= t.horizon && sim.bombGroup.empty()) {
      horizon = f + 1;
      break;
    }
  }
  const Fighter& me = fighterOf(sim, fighter_);
  const Fighter& foe = fighterOf(sim, 1 - fighter_);
  // Shots still flying at the end land where they are headed, as far as a look-ahead of
  // this length can tell: a long shot counts as much as a short one.
  int mineAfter = me.health, foesAfter = foe.health;
  for (const Bullet& b : sim.bulletGroup) {
    const Fighter* hit = nullptr;
    int nearest = canvasW;
    for (const Fighter* f : {&me, &foe}) {
      if (!alive(*f) || b.rect.y + b.rect.h <= f->rect.y || b.rect.y >= f->rect.y + fighterSize) continue;
      const int ahead = b.facingRight ? f->rect.x - b.rect.x : b.rect.x - (f->rect.x + fighterSize);
      if (ahead < 0 || ahead >= nearest) continue;
      const int x0 = b.facingRight ? b.rect.x : f->rect.x + fighterSize, x1 = b.facingRight ? f->rect.x : b.rect.x;
      if (!clearLine(match.stage->solidIndex, x0, x1, b.rect.y, b.rect.h)) continue;
      nearest = ahead;
      hit = f;
    }
    if (hit == &me) --mineAfter;
    if (hit == &foe) --foesAfter;
  }
  double score = healthWorth(myHealth0, foeHealth0, std::max(mineAfter, 0), std::max(foesAfter, 0));
  // Falling out is worse than anything the foe can do: even a fighter about to be shot down
  // does not walk off the arena.
  constexpr double fallingOut = -3000;
  // Shot down in the air on its way out of the arena is falling out all the same.
  if (iDied)
    return me.rect.y > canvasH || standingCost(me, plan, lastFrame + 1, attackField_) < 0 ? fallingOut : score + lastFrame;
  // A win the guess of the foe promises is no excuse for a plan that walks off the arena: the
  // guess may be wrong, and the plan is held on until the next choice and beyond.
  if (foeDied) {
    Ghost g{me.rect, me.momentumY, me.facingRight, false, me.speed};
    for (int f = lastFrame + 1; f < horizon + 60 && !g.fellOut; ++f) g.step(plan.at(f), nav_->index, nav_->gravity);
    return g.fellOut ? fallingOut : score + 3 * (horizon - lastFrame);
  }
  // The power-up's boosts: what the field promised for taking it, and as much against when
  // the foe takes it.
  const bool boost = match.powerup.kind != PowerupKind::Health;
  if (took == fighter_ && boost) score += worth_;
  if (took == 1 - fighter_ && boost) score -= foesBoost;
  // Carried on to where it stands again, which may take the power-up on the way.
  bool touches = false;
  int cost = standingCost(me, plan, horizon, took >= 0 ? attackField_ : goalField_,
                          took < 0 && sim.powerup.rect.x == powerupBox.x ? &touches : nullptr);
  if (touches) {
    took = fighter_;
    if (boost) score += worth_;
    cost = standingCost(me, plan, horizon, attackField_);
  }
  if (cost < 0) return fallingOut;
  // Where only bombs reach the foe, the way back to a throwing spot costs nothing while the
  // next bomb is not ready anyway, and a burst that caught the foe leaves the fighter no
  // worse placed than before: throwing from a jump carries it off, and that is the way.
  if (bombsOnly_) {
    cost -= std::min(std::max(0, cost - goalBase), me.bombCooldown);
    if (foeHealth0 - foe.health >= explosionDamage) cost = std::min(cost, startCost_);
  }
  score -= t.travel * (cost - goalBase) + 0.02 * settled;
  if (!moved && stillFor_ > 120) score -= 20;  // time to get going
  return score;
}

bool CpuPlayer::wantsToShoot(const Match& match) {
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  if (!alive(foe)) return false;
  const int bh = bulletHeight(match);
  const Tuning& t = tuningOf(strength_);
  if (strength_ == CpuStrength::Hard) {
    // Hard lines up exactly and still takes a moment, as a quick person does.
    if (!(linedUp(me, foe, bh) && facing(me, foe) && clearShot(match, me, foe))) {
      linedUpFor_ = 0;
      return false;
    }
    if (linedUpFor_++ == 0) aimDelay_ = random_.uniform(t.aimMin, t.aimMax);
    return linedUpFor_ > aimDelay_;
  }
  // Easy lines up roughly, takes a while to pull the trigger and fires in short bursts.
  const int dy = foe.rect.y - me.rect.y;
  const bool rough = dy > -fighterSize && dy < fighterSize + bh && facing(me, foe) && clearShot(match, me, foe);
  if (!rough) {
    linedUpFor_ = 0;
    return false;
  }
  // Now and then it lets the chance go by, and pulls the trigger only a second or so later.
  if (linedUpFor_++ == 0)
    aimDelay_ = random_.percent(easyLetsGo) ? t.aimMax + random_.uniform(30, 90) : random_.uniform(t.aimMin, t.aimMax);
  if (linedUpFor_ < aimDelay_) return false;
  if (burstLeft_ <= 0) burstLeft_ = random_.uniform(1, 3);
  if (me.pistolCooldown == 0 && --burstLeft_ == 0) linedUpFor_ = 0;
  return true;
}

bool CpuPlayer::wantsToBomb(const Match& match, const InputFlags& moving) {
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  if (me.bombCooldown != 0 || !alive(foe)) return false;
  const int dx = foe.rect.x - me.rect.x, dy = foe.rect.y - me.rect.y;
  const bool easy = strength_ == CpuStrength::Easy;
  if (easy) {
    const bool ahead = me.facingRight ? dx > 30 && dx < 110 : dx < -30 && dx > -110;
    if (!(ahead && std::abs(dy) < 24 && random_.percent(3))) return false;
  } else if (std::abs(dx) > 240 || std::abs(dy) > 160) {
    return false;
  }
  // The burst against no burst, the same plan and the same guess of the foe either way.
  auto play = [&](bool throwing) {
    Match sim = match;
    AssumedKind kinds;
    const int bh = bulletHeight(match);
    Follow follow = follow_;
    for (int f = 0; f < 90; ++f) {
      const Fighter& a = fighterOf(sim, fighter_);
      const Fighter& b = fighterOf(sim, 1 - fighter_);
      InputFlags mine = f == 0 ? moving : keysOf(plan_, planFrame_ - 1 + f, follow, a, goalField_);
      mine.shooting = f > 0 && linedUp(a, b, bh) && facing(a, b);
      mine.throwing = throwing && f == 0;
      InputFlags theirs = foeGuess(b, a, f, bh);
      if (fighter_ == 0)
        step(sim, mine, theirs, kinds);
      else
        step(sim, theirs, mine, kinds);
      if (!alive(fighterOf(sim, 0)) || !alive(fighterOf(sim, 1))) break;
    }
    return std::pair{fighterOf(sim, fighter_).health, fighterOf(sim, 1 - fighter_).health};
  };
  const auto [mineWith, foesWith] = play(true);
  // Easy throws on a whim, but never one that it can see bursting on itself (thrown
  // mid-jump against the block beside it, say).
  if (easy) return mineWith >= play(false).first;
  if (foe.health - foesWith < explosionDamage) return false;
  const auto [mineWithout, foesWithout] = play(false);
  return healthWorth(me.health, foe.health, mineWith, foesWith) -
             healthWorth(me.health, foe.health, mineWithout, foesWithout) >= 10;
}

void CpuPlayer::replan(const Match& match) {
  const Tuning& t = tuningOf(strength_);
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  makeFields(match);
  startCost_ = standingCost(me, Plan{}, 0, goalField_);

  const Threat threat = threatOf(match);
  const bool threatened = threat.shots || threat.bombs;
  // Far from the foe and out of harm's way it travels on the arena's own moves, which never
  // waver; the look-ahead is for the fight.
  const bool near = std::abs(foe.rect.x - me.rect.x) < 8 * tileSize && std::abs(foe.rect.y - me.rect.y) < 5 * tileSize;
  // Once on its way it carries on until the goal is in reach, so that it does not swing
  // between the two near the line.
  const int farEnough = goalBase + (plan_.follow ? 40 : 60);
  if (!threatened && !near && startCost_ > farEnough && onTheWay(me)) {
    if (!plan_.follow) follow_ = {};
    plan_ = Plan{};
    plan_.follow = true;
    planFrame_ = 0;
    untilReplan_ = t.replanEvery;
    return;
  }
  std::vector<Plan> candidates;
  // What it was doing, carried on: kept unless something else is clearly better.
  candidates.push_back(plan_.after(planFrame_));
  auto add = [&](std::initializer_list<Leg> legs) {
    Plan p;
    p.count = 0;
    for (const Leg& leg : legs) p.legs[size_t(p.count++)] = leg;
    candidates.push_back(p);
  };
  constexpr int ever = 1 << 20;
  // Riding the arena's moves toward the goal.
  if (!plan_.follow) {
    candidates.push_back(Plan{});
    candidates.back().follow = true;
  }
  // Standing, jumping, and walking or jumping either way for a while: walks that stop
  // where they should, not past it.
  const size_t stillAt = candidates.size();
  add({{0, false, ever}});
  add({{0, true, ever}});
  for (int d : {-1, 1}) {
    static constexpr int walksHard[] = {8, 20}, walksEasy[] = {12}, jumps[] = {12};
    for (int k : t.richPlans ? std::span<const int>(walksHard) : std::span<const int>(walksEasy))
      add({{d, false, k}, {0, false, ever}});
    add({{d, false, ever}});
    if (t.richPlans)
      for (int k : jumps) add({{d, true, k}, {0, false, ever}});
    add({{d, true, ever}});
  }
  const int toward = foe.rect.x > me.rect.x ? 1 : -1;
  add({{toward, false, 1}, {0, false, ever}});
  // Too near to turn and face it where it stands: a step away first, then round. Hard's
  // longer walks do as much, and a turn inside a plan is not held back like a chosen one.
  if (!t.richPlans && std::abs(foe.rect.x - me.rect.x) < 12) add({{-toward, false, 1}, {toward, false, 1}, {0, false, ever}});
  const int standsOn = me.momentumY == groundMomentum ? nav_->nodeUnder(me.rect) : -1;
  const bool bombSpot = standsOn >= 0 && std::binary_search(bombSpots_.begin(), bombSpots_.end(), standsOn);
  if (t.plannedBombs && me.bombCooldown == 0 &&
      (bombSpot || (std::abs(foe.rect.x - me.rect.x) < 200 && std::abs(foe.rect.y - me.rect.y) < 120))) {
    // A bomb now: facing the foe, standing or jumping, or turning away from it.
    add({{toward, false, 1}, {0, false, ever}});
    candidates.back().throwAt = 0;
    add({{toward, true, 1}, {0, false, ever}});
    candidates.back().throwAt = 0;
    add({{-toward, false, 1}, {0, false, ever}});
    candidates.back().throwAt = 0;
  }
  if (t.richPlans) {
    // Dodges, out and back: jumping over shots, running from bombs.
    for (int d : {-1, 1}) {
      if (threat.shots) add({{d, true, 10}, {-d, false, ever}});
      if (threat.bombs) add({{d, false, 10}, {-d, false, ever}});
    }
  }
  // The arena's own moves from the spot it stands on, or is about to land on, toward the
  // goal: the best few.
  const Landing land = landingOf(*nav_, me);
  if (land.node >= 0) {
    const NavNode& n = nav_->nodes[size_t(land.node)];
    std::vector<std::pair<int, const NavEdge*>> moves;
    for (const NavEdge& e : n.out) moves.push_back({e.frames + goalField_[size_t(e.to)], &e});
    // Stable: of two moves as good, the arena map's first, whichever library sorts.
    std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The move as the arena's map found it, from a spot's exact place, and no further: it
    // stops where it lands.
    auto addMove = [&](const NavNode& from, const NavMove& m, int release = -1) {
      const int dx = from.x - land.x;
      const Leg wait{0, false, land.air}, align{sign(dx), false, std::abs(dx) / me.speed};
      const Leg first{m.first, m.jump, std::min(m.firstFrames, m.frames)};
      const Leg then{m.then, false, std::max(0, m.frames - m.firstFrames)}, stop{0, false, ever};
      add({wait, align, first, then, stop});
      if (release >= 0) candidates.back().throwAt = wait.frames + align.frames + release;
    };
    for (size_t i = 0; i < std::min<size_t>(moves.size(), t.richPlans ? 3 : 1); ++i) addMove(n, moves[i].second->move);
    if (worth_ > 0 && n.powerupFrames >= 0) addMove(n, n.powerupMove);
    // A bomb thrown from a jump, from a spot on this ledge near enough to walk to first.
    int jumpBombs = 0;
    for (const AttackSpot& s : jumpBombs_) {
      const NavNode& from = nav_->nodes[size_t(s.node)];
      const int walk = std::abs(from.x - land.x) / me.speed;
      if (from.y == n.y && walk <= 24 && me.bombCooldown <= land.air + walk + s.release && jumpBombs++ < 2)
        addMove(from, s.jump, s.release);
    }
    // A bomb thrown standing, from a spot's exact place and facing the way it must: walked
    // to from the right side, or just past it and back a step.
    int standingBombs = 0;
    for (const AttackSpot& s : spots_.count(foeNode_) ? spots_.at(foeNode_) : std::vector<AttackSpot>{}) {
      if (s.kind != AttackKind::Bomb) continue;
      const NavNode& from = nav_->nodes[size_t(s.node)];
      const int face = s.faceRight ? 1 : -1, walk = std::abs(from.x - land.x) / me.speed;
      if (from.y != n.y || walk > 24 || me.bombCooldown > land.air + walk + 1 || standingBombs++ >= 2) continue;
      const Leg wait{0, false, land.air}, stop{0, false, ever};
      const int dx = from.x - land.x;
      if (sign(dx) == face || dx == 0) {
        add({wait, {face, false, std::max(1, std::abs(dx) / me.speed)}, stop});
      } else {
        const int past = std::abs(dx) / me.speed + 1;
        add({wait, {-face, false, past}, {face, false, 1}, stop});
      }
      const Plan& p = candidates.back();
      candidates.back().throwAt = p.legs[0].frames + p.legs[1].frames + (p.count == 4 ? p.legs[2].frames : 0) - 1;
    }
  }

  double best = -1e18, stillScore = -1e18;
  Plan chosen = candidates[0];
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Plan& c = candidates[i];
    // A bomb is followed until it bursts.
    double score = judge(match, c, c.throwAt >= 0 ? std::max(t.horizon, c.throwAt + 160) : t.horizon);
    if (i == stillAt) stillScore = score;
    // No jitter: turning round soon after walking the other way needs a reason, and right
    // after turning it is not done at all, bombs aside.
    if (frame_ - lastDirFrame_ < 30 && firstDir(c, me) == -lastDir_) {
      if (frame_ - turnedAt_ < t.holdTurn) continue;
      score -= threat.bombs ? 3 : 12;
    }
    if (score > best) {
      best = score;
      chosen = c;
    }
  }
  // Now and then it stops to think, where standing still a moment costs little: never in
  // the air, and for hard never under fire.
  if (random_.percent(t.hesitatePercent) && me.momentumY == groundMomentum && stillScore >= best - t.hesitateSlack) {
    const int pause = random_.uniform(t.hesitateMin, t.hesitateMax);
    plan_ = Plan{};
    plan_.legs[0] = {0, false, pause};
    planFrame_ = 0;
    untilReplan_ = pause;
    return;
  }
  if (!(chosen.follow && plan_.follow)) follow_ = {};
  plan_ = chosen;
  planFrame_ = 0;
  // A new plan is held a while before the next choice, unless something is coming at it.
  untilReplan_ = threatened ? t.replanEvery : 2 * t.replanEvery;
}

InputFlags CpuPlayer::decide(const Match& now) {
  ++frame_;
  const Match& seen = perceive(now);
  const InputFlags flags = think(now, seen);
  heldKeys_[size_t(frame_) % heldKeys_.size()] = flags;
  return flags;
}

const Match& CpuPlayer::perceive(const Match& now) {
  const Tuning& t = tuningOf(strength_);
  const size_t n = past_.size();
  past_[size_t(frame_) % n] = now;
  if (--untilNewDelay_ <= 0) {
    seesLate_ = random_.uniform(t.seesLateMin, t.seesLateMax);
    untilNewDelay_ = random_.uniform(framesPerSecond, 2 * framesPerSecond);
  }
  const int back = std::min(seesLate_, frame_ - 1);
  view_ = past_[size_t(frame_ - back) % n];
  seenFoeCooldown_ = fighterOf(view_, 1 - fighter_).pistolCooldown;
  // The frames the foe fired in, as far as it has seen them: its pistol cooling down again.
  for (int k = std::max(shotsSeenTo_ + 1, 2); k <= frame_ - back; ++k)
    if (fighterOf(past_[size_t(k) % n], 1 - fighter_).pistolCooldown >
        fighterOf(past_[size_t(k - 1) % n], 1 - fighter_).pistolCooldown)
      foeShotAt_ = k;
  shotsSeenTo_ = std::max(shotsSeenTo_, frame_ - back);
  {
    // Where the foe stood from its own fighter, both as they were then: what a foe that keeps
    // beside it shows, whatever the guess makes of where it is now.
    const Fighter &me = fighterOf(view_, fighter_), &foe = fighterOf(view_, 1 - fighter_);
    const int dx = foe.rect.x - me.rect.x;
    const bool beside = alive(foe) && std::abs(dx) >= 4 && std::abs(dx) < 24 && std::abs(foe.rect.y - me.rect.y) < fighterSize;
    // Most of the last second or so, more or less, a slow average, of the frames this fighter
    // moved in: a foe that it walks up to and stands by is not one that keeps by it.
    const bool moved = back + 1 < frame_ && !(fighterOf(past_[size_t(frame_ - back - 1) % n], fighter_).rect == me.rect);
    if (moved) beside_ += ((beside ? 1.0 : 0.0) - beside_) / 30;
    besideNow_ = beside;
    if (beside) besideSide_ = sign(dx);
  }
  // Carried forward to now by its own guess: its own keys as it held them, the foe walking
  // on as it was last seen to and never firing, since no shot it has not seen can be known.
  int foeWay = 0;
  if (back + 1 < frame_) {
    const int before = fighterOf(past_[size_t(frame_ - back - 1) % n], 1 - fighter_).rect.x;
    foeWay = sign(fighterOf(view_, 1 - fighter_).rect.x - before);
  }
  // A foe that has kept beside it of late is taken to keep where it was from it then, a
  // frame behind its moves, jumping after it when it rises.
  const bool keepsBeside = strength_ == CpuStrength::Hard && beside_ >= keepsBesideFrom;
  const int offset = fighterOf(view_, 1 - fighter_).rect.x - fighterOf(view_, fighter_).rect.x;
  const bool facedIt = fighterOf(view_, 1 - fighter_).facingRight == (offset < 0);
  AssumedKind kinds;
  for (int k = 0; k < back; ++k) {
    InputFlags theirs = held(foeWay, false);
    if (keepsBeside) {
      const Fighter &me = fighterOf(view_, fighter_), &foe = fighterOf(view_, 1 - fighter_);
      const int to = me.rect.x + offset - foe.rect.x;
      theirs = held(std::abs(to) > 1 ? sign(to) : 0, me.rect.y < foe.rect.y - fighterSize / 2);
    }
    const InputFlags mine = heldKeys_[size_t(frame_ - back + k) % n];
    if (fighter_ == 0)
      step(view_, mine, theirs, kinds);
    else
      step(view_, theirs, mine, kinds);
  }
  if (keepsBeside && facedIt) {
    Fighter& foe = fighter_ == 0 ? view_.player2 : view_.player1;
    foe.facingRight = foe.rect.x < fighterOf(now, fighter_).rect.x;
  }
  // A guess that brings the foe down (its own bomb, carried forward onto it) is only a guess
  // while no banner says so: the foe stays as it was last seen, still up.
  Fighter& foeSeen = fighter_ == 0 ? view_.player2 : view_.player1;
  if (foeSeen.health <= 0 && now.result == Result::None) foeSeen = fighterOf(past_[size_t(frame_ - back) % n], 1 - fighter_);
  // Its own fighter it knows as it is, and the match's count and result are no guess.
  (fighter_ == 0 ? view_.player1 : view_.player2) = fighterOf(now, fighter_);
  view_.frames = now.frames;
  view_.result = now.result;
  return view_;
}

InputFlags CpuPlayer::think(const Match& now, const Match& match) {
  if (!study(now)) return {};
  observe(match);
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  if (match.result != Result::None) return lost(match.result, fighter_) ? InputFlags{} : celebrate(me);
  if (!alive(me) || !alive(foe)) return {};
  const Tuning& t = tuningOf(strength_);
  // The costly legs take turns, so that no frame pays for all of them: working out where
  // the foe can be hurt from when it reaches a new spot, choosing a plan, and asking whether
  // a bomb now would pay.
  bool busy = false;
  // Stood still too long to no end: somewhere else to go, followed for a while whatever the
  // plans say, until it gets there.
  constexpr int stillTooLong = 90, freshFor = 2 * framesPerSecond;
  if (frame_ >= freshUntil_ && stillFor_ > stillTooLong &&
      me.momentumY == groundMomentum && goSomewhereElse(match)) {
    freshUntil_ = frame_ + freshFor;
    busy = true;
  }
  // A new goal after standing still too long comes before pressing on, which stood it there.
  if (strength_ == CpuStrength::Hard && frame_ >= freshUntil_ && pressOn(match)) {
    InputFlags flags = pressKeys(me, foe);
    if (flags.left != flags.right) {
      const int dir = flags.right ? 1 : -1;
      if (dir != lastDir_) turnedAt_ = frame_;
      lastDir_ = dir;
      lastDirFrame_ = frame_;
    }
    plan_ = Plan{};
    planFrame_ = 0;
    follow_ = {};
    untilReplan_ = 0;
    if (match.frames <= holdsFireHard) flags.shooting = false;
    return flags;
  }
  const bool fresh = frame_ < freshUntil_;
  if (fresh) {
    // Its plans wait, but what comes at it does not.
    const Threat threat = threatOf(match);
    if (threat.shots || threat.bombs) freshUntil_ = frame_;
  }
  if (fresh) {
  } else if (frame_ >= shiftEnds_ && shiftAtPointBlank(match)) {
    busy = true;
  } else if (--untilReplan_ <= 0) {
    const Landing foeAt = landingOf(*nav_, foe);
    if (foeAt.node >= 0 && !spots_.count(foeAt.node) && untilReplan_ == 0) {
      searchSpots(match, foeAt.node);
    } else {
      replan(match);
    }
    busy = true;
  }
  const bool planned = planFrame_ == plan_.throwAt;
  InputFlags flags = keysOf(plan_, planFrame_++, follow_, me, fresh && plan_.follow ? freshField_ : goalField_);
  // There: the plans take over again.
  if (fresh && plan_.follow && !follow_.moving && me.momentumY == groundMomentum && flags.left == flags.right) {
    freshUntil_ = frame_;
    untilReplan_ = 0;
  }
  // Riding the arena's moves turns round as the goal moves; not right after turning.
  const int dir = flags.left == flags.right ? 0 : flags.right ? 1 : -1;
  if (plan_.follow && dir == -lastDir_ && dir != 0 && frame_ - turnedAt_ < t.holdTurn) {
    flags.left = flags.right = false;
    follow_ = {};
  }
  if (flags.left != flags.right) {
    const int dir = flags.right ? 1 : -1;
    if (dir != lastDir_) turnedAt_ = frame_;
    lastDir_ = dir;
    lastDirFrame_ = frame_;
  }
  flags.shooting = wantsToShoot(match);
  flags.throwing = (planned || (!busy && wantsToBomb(match, flags))) && !burstMayBringItDown(match);
  if (flags.throwing) flags.shooting = false;
  if (match.frames <= (strength_ == CpuStrength::Hard ? holdsFireHard : holdsFireEasy))
    flags.shooting = flags.throwing = false;
  return flags;
}

// Near enough that a bomb may burst on the foe at once, or on the way with this fighter after
// it, inside a burst that takes this fighter too, a fighter the burst brings down throws none,
// or the two go down together. The foe is seen where it was a moment ago, and may have come
// as far again since, and this fighter may walk or jump as far after its bomb.
bool CpuPlayer::burstMayBringItDown(const Match& match) const {
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  if (me.health > explosionDamage) return false;
  const bool big = me.bombType == BombType::Big;
  const int since = 2 * seesLate_ * boostedSpeed;
  const int reachX = (big ? 64 : 40) + since, reachY = (big ? 48 : 32) + since;
  return std::abs(foe.rect.x - me.rect.x) < reachX && std::abs(foe.rect.y - me.rect.y) < reachY;
}

bool CpuPlayer::goSomewhereElse(const Match& match) {
  const NavGraph& nav = *nav_;
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  const int here = nav.nodeUnder(me.rect);
  if (here < 0) return false;
  std::vector<NavGoal> goals;
  // The power-up, where it is up and this strength cares for it.
  if (match.powerup.rect.x == powerupBox.x && tuningOf(strength_).powerups)
    for (size_t i = 0; i < nav.nodes.size(); ++i)
      if (nav.nodes[i].powerupFrames >= 0 && int(i) != here) goals.push_back({int(i), nav.nodes[i].powerupFrames});
  // A flank: a spot the foe can be hurt from on its other side, or above it, for a bomb.
  const Landing foeAt = landingOf(nav, foe);
  if (foeAt.node >= 0) {
    const int side = sign(me.rect.x - foe.rect.x);
    for (const AttackSpot& s : spotsAt(match, foeAt.node)) {
      const NavNode& n = nav.nodes[size_t(s.node)];
      const bool otherSide = sign(n.x - foe.rect.x) != side, above = n.y < foe.rect.y - tileSize;
      if (s.node != here && (otherSide || above)) goals.push_back({s.node, 0});
    }
  }
  if (!goals.empty()) {
    freshField_ = navField(nav, goals);
    if (freshField_[size_t(here)] < unreachable) {
      plan_ = Plan{};
      plan_.follow = true;
      planFrame_ = 0;
      follow_ = {};
      return true;
    }
  }
  // Nowhere to go from here: a hop on the spot, where it lands on its own feet again.
  auto hop = [](int t) { return held(0, t < 6); };
  // Under a low ceiling a hop goes nowhere, and that is no way out of standing still.
  Ghost g{me.rect, me.momentumY, me.facingRight, false, me.speed};
  bool rose = false;
  for (int t = 0; t < 120 && !g.fellOut; ++t) {
    g.step(hop(t), nav.index, nav.gravity);
    rose = rose || g.rect.y < me.rect.y;
  }
  if (!rose || g.fellOut || nav.nodeUnder(g.rect) < 0) return false;
  plan_ = Plan{};
  plan_.count = 2;
  plan_.legs[0] = {0, true, 6};
  plan_.legs[1] = {0, false, 1 << 20};
  planFrame_ = 0;
  return true;
}

bool CpuPlayer::pressOn(const Match& match) {
  constexpr double sticks = keepsBesideFrom;
  constexpr int letGo = 20;
  constexpr int forgetAfter = 5 * framesPerSecond;
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  if (pressFrame_ < 0) {
    if (beside_ < sticks || frame_ < pressAgain_ || me.momentumY != groundMomentum ||
        frame_ - foeFired_ >= forgetAfter || threatOf(match).bombs)
      return false;
    pressFrame_ = 0;
    awayFor_ = 0;
    pressHeld_ = false;
    pressSide_ = besideSide_;
    return true;
  }
  awayFor_ = besideNow_ ? 0 : awayFor_ + 1;
  // Held up by a wall or its floor's end, it lets the plans find another way for a while.
  const bool held = pressHeld_;
  if (awayFor_ > letGo || held || me.momentumY != groundMomentum || threatOf(match).bombs || !alive(foe)) {
    if (held) pressAgain_ = frame_ + framesPerSecond / 2;
    pressFrame_ = -1;
    return false;
  }
  // A foe it went through, over to its other side, does not give way: that is no foe to press.
  if (besideNow_ && besideSide_ != pressSide_) {
    pressAgain_ = frame_ + 3 * framesPerSecond;
    pressFrame_ = -1;
    return false;
  }
  return true;
}

InputFlags CpuPlayer::pressKeys(const Fighter& me, const Fighter& foe) {
  ++pressFrame_;
  // A foe on its left, where a right-facing shot hits it at once, it meets in step with the
  // foe's pistol, as last seen fired: a step in the very frame the foe fires takes it out of
  // the shot's reach, and two frames on the foe has stepped out of its spot facing away and
  // this shot goes home. One step a pistol's period, so that a wall is long in coming. A foe
  // on its right it meets three steps in five, firing in the pause's second frame.
  const int period = std::max(1, foe.pistolPeriod);
  const bool inStep = pressSide_ < 0;
  const int t = inStep ? ((frame_ - foeShotAt_) % period + period) % period : (pressFrame_ - 1) % 5;
  bool walk = inStep ? t == period - 1 : t < 3;
  if (walk) {
    // Never off its floor: a step that leaves it nothing to stand on, or goes nowhere, is not
    // taken, and ends the press.
    Ghost g{me.rect, me.momentumY, me.facingRight, false, me.speed};
    g.step(held(pressSide_, false), nav_->index, nav_->gravity);
    const int x = g.rect.x;
    for (int k = 0; k < 3 && !g.fellOut; ++k) g.step({}, nav_->index, nav_->gravity);
    walk = !g.fellOut && g.rect.y == me.rect.y && x != me.rect.x;
    pressHeld_ = !walk;
  }
  InputFlags flags = held(walk ? pressSide_ : 0, false);
  flags.shooting = inStep ? t == 1 : t == 4;
  return flags;
}

bool CpuPlayer::shiftAtPointBlank(const Match& match) {
  constexpr int pointBlank = 24, longest = 9, settle = 40;
  if (frame_ < shiftEnds_ + settle) return false;
  const Fighter& me = fighterOf(match, fighter_);
  const Fighter& foe = fighterOf(match, 1 - fighter_);
  const int bh = bulletHeight(match);
  // A foe on the move will not be where the walk assumes it stands; and a fighter that has
  // just turned round turns no more, or two of them dance on the spot.
  if (!alive(foe) || me.momentumY != groundMomentum || foeDir_ != 0 || frame_ - turnedAt_ < 20) return false;
  if (std::abs(foe.rect.x - me.rect.x) >= pointBlank || !linedUp(foe, me, bh) || !linedUp(me, foe, bh)) return false;
  // 2: it hits the foe and the foe cannot hit it; 1: a fair trade, or neither; 0: only the
  // foe hits. The foe taken to stand where it is seen, facing as it does.
  auto standing = [&](int x, bool facingRight) {
    Fighter at = me;
    at.rect.x = x;
    at.facingRight = facingRight;
    const bool mine = facing(at, foe), theirs = facing(foe, at);
    return mine && !theirs ? 2 : theirs && !mine ? 0 : 1;
  };
  // Only a foe that shoots makes a spot a trap: one that never has is walked up to as ever.
  // Where neither can hit the other, the spot where only this fighter hits is taken all the
  // same, or the two stand there for good.
  constexpr int forgetAfter = 5 * framesPerSecond;
  const int now = standing(me.rect.x, me.facingRight);
  if (now == 2 || (now == 0 && frame_ - foeFired_ >= forgetAfter) || (now == 1 && strength_ != CpuStrength::Hard))
    return false;
  // Walks one way for k frames and then, maybe, a frame back to turn round: the quickest
  // that ends in the best standing, and never one that walks off a ledge.
  Plan best;
  int bestStanding = now, bestFrames = 0;
  for (int k = 1; k <= longest; ++k)
    for (int way : {-1, 1})
      for (bool back : {false, true}) {
        const int x = me.rect.x + way * me.speed * k - (back ? way * me.speed : 0);
        if (x < 0 || x > canvasW - fighterSize) continue;
        const int st = standing(x, back ? way < 0 : way > 0);
        if (st <= bestStanding) continue;
        Plan p;
        p.count = 0;
        p.legs[size_t(p.count++)] = {way, false, k};
        if (back) p.legs[size_t(p.count++)] = {-way, false, 1};
        p.legs[size_t(p.count++)] = {0, false, 1 << 20};
        Ghost g{me.rect, me.momentumY, me.facingRight, false, me.speed};
        bool fell = false;
        for (int t = 0; t < k + 40 && !fell; ++t) {
          g.step(p.at(t), nav_->index, nav_->gravity);
          fell = g.fellOut;
        }
        if (fell || g.rect.y != me.rect.y || g.rect.x != x) continue;  // off its floor, or walled
        best = p;
        bestStanding = st;
        bestFrames = k + int(back);
      }
  if (bestStanding == now) return false;
  plan_ = best;
  planFrame_ = 0;
  follow_ = {};
  untilReplan_ = bestFrames + 1;
  shiftEnds_ = frame_ + bestFrames;
  return true;
}

InputFlags CpuPlayer::celebrate(const Fighter& me) {
  // Caught in the air by the result: the keys that bring it down on a spot, letting go
  // where that will do, and never out of the arena under its own banner.
  if (me.momentumY != groundMomentum) {
    const int way = lastDir_ != 0 ? lastDir_ : me.facingRight ? 1 : -1;
    for (int dir : {0, way, -way}) {
      const Landing l = landingOf(*nav_, me, [&](int) { return held(dir, false); });
      if (!l.fell && l.node >= 0) return held(dir, false);
    }
    return {};
  }
  // On its feet: it stands, and now and then hops on the spot, which lands where it left.
  if (--untilHop_ > 0) return {};
  untilHop_ = random_.uniform(hopEveryMin, hopEveryMax);
  return held(0, true);
}
