#include "cpu/nav.h"

#include <algorithm>
#include <mutex>
#include <queue>

#include "match/fighter.h"
#include "match/powerup.h"
#include "match/weapons.h"

namespace {

int floorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// Long enough for any fall or low-gravity jump across the canvas.
constexpr int longestMove = 400;
constexpr int walkFrames = tileSize / baseSpeed;

struct MoveEnd {
  int node = -1;
  int frames = 0;
  bool fell = false;
  bool leftGround = false;
  int powerupAt = -1;  // frames until the box first touched the power-up's, or -1
  int moveFrames = 0;  // until it stood again
};

// Moves the ghost from a standing spot with input(t) held in frame t, until it lands again
// (or, for a walk, until `walk` frames have passed on the ground).
MoveEnd move(const NavGraph& g, const NavNode& from, const NavMove& m, int walk) {
  auto keys = [](int dir) { return InputFlags{dir > 0, dir < 0, false, false, false}; };
  auto input = [&](int t) {
    InputFlags in = keys(t < m.firstFrames ? m.first : m.then);
    in.jumping = m.jump && t == 0;
    return in;
  };
  Ghost ghost{{from.x, from.y, fighterSize, fighterSize}, groundMomentum, m.first > 0 || (m.first == 0 && m.then >= 0)};
  MoveEnd end;
  bool airborne = false;
  for (int t = 0; t < longestMove; ++t) {
    const Contacts c = ghost.step(input(t), g.index, g.gravity);
    if (end.powerupAt < 0 && overlaps(ghost.rect, powerupBox)) end.powerupAt = t + 1;
    if (ghost.fellOut) {
      end.fell = true;
      return end;
    }
    if (!c.bottom) airborne = end.leftGround = true;
    const bool landed = c.bottom && airborne;
    if (landed || (walk > 0 && !airborne && t + 1 == walk)) {
      end.moveFrames = t + 1;
      end.node = g.nodeUnder(ghost.rect);
      if (end.node >= 0) end.frames = t + 1 + (std::abs(ghost.rect.x - g.nodes[size_t(end.node)].x) + 1) / 2;
      return end;
    }
  }
  return end;
}

void addEdge(NavNode& n, int self, const MoveEnd& e, const NavMove& m) {
  if (e.node < 0 || e.node == self) return;
  for (NavEdge& old : n.out)
    if (old.to == e.node) {
      if (e.frames < old.frames) old = {e.node, e.frames, m};
      return;
    }
  n.out.push_back({e.node, e.frames, m});
}

std::mutex knownMutex;
std::vector<std::shared_ptr<const NavGraph>> known;
constexpr size_t knownMost = 16;

}  // namespace

Contacts Ghost::step(const InputFlags& in, const SolidIndex& solids, double gravity) {
  const Contacts contacts = moveBox(rect, momentumY, facingRight, speed, gravity, in, solids);
  if (rect.y > canvasH) fellOut = true;
  return contacts;
}

int NavGraph::nodeUnder(const PixelRect& box) const {
  if (box.y < 0 || box.y % tileSize != 0) return -1;
  const int row = box.y / tileSize, column = floorDiv(box.x, tileSize);
  int best = -1, bestOff = 0;
  for (int c : {column, column + 1}) {
    const int n = nodeAt(c, row);
    if (n < 0) continue;
    const int off = std::abs(box.x - c * tileSize);
    if (best < 0 || off < bestOff) best = n, bestOff = off;
  }
  return best;
}

NavBuilder::NavBuilder(const SolidList& solids, double gravity) : graph_(std::make_shared<NavGraph>(solids, gravity)) {
  NavGraph& g = *graph_;
  for (int r = 0; r < gridRows; ++r)
    for (int c = 0; c < gridColumns; ++c) {
      const PixelRect box{c * tileSize, r * tileSize, fighterSize, fighterSize};
      const PixelRect below{box.x, box.y + 1, fighterSize, fighterSize};
      if (g.index.firstHit(box) >= 0 || g.index.firstHit(below) < 0) continue;
      g.cellNode[size_t(r * gridColumns + c)] = int(g.nodes.size());
      g.nodes.push_back({box.x, box.y, {}, {}, -1, {}, -1});
    }
}

bool NavBuilder::advance(int count) {
  NavGraph& g = *graph_;
  for (; count > 0 && done_ < g.nodes.size(); --count, ++done_) {
    NavNode& n = g.nodes[done_];
    const int self = int(done_);
    auto note = [&](NavMove m, int walk) {
      const MoveEnd e = move(g, n, m, walk);
      m.frames = e.moveFrames;
      addEdge(n, self, e, m);
      if (e.powerupAt >= 0 && (n.powerupFrames < 0 || e.powerupAt < n.powerupFrames)) {
        n.powerupFrames = e.powerupAt;
        n.powerupMove = m;
        n.powerupLanding = e.node;
      }
      return e;
    };
    for (int d : {-1, 1}) {
      // One tile's walk; off an edge, either keep walking or let go and drop.
      if (note({d, walkFrames, d, false}, walkFrames).leftGround) note({d, walkFrames, 0, false}, walkFrames);
      // Jumps with the direction held for a while, and jumps that only turn later.
      for (int k : {4, 10, 16, 24, 34}) note({d, k, 0, true}, 0);
      note({d, longestMove, d, true}, 0);
      for (int delay : {6, 14, 22}) note({0, delay, d, true}, 0);
    }
    note({0, 0, 0, true}, 0);
  }
  if (done_ < g.nodes.size()) return false;
  for (size_t i = 0; i < g.nodes.size(); ++i) g.nodes[i].in.clear();
  for (size_t i = 0; i < g.nodes.size(); ++i)
    for (const NavEdge& e : g.nodes[i].out) g.nodes[size_t(e.to)].in.push_back({int(i), e.frames, e.move});
  return true;
}

namespace {

bool lineClear(const NavGraph& g, const PixelRect& from, const PixelRect& to, int bulletH) {
  const bool right = to.x > from.x;
  const int x0 = right ? from.x + fighterSize : to.x + fighterSize, x1 = right ? to.x : from.x;
  if (x1 <= x0) return true;
  return firstOverlap({x0, from.y + fighterSize / 2, x1 - x0, bulletH}, g.index) < 0;
}

// A bullet from `from` passes through `to`'s height, and `to` is far enough off for it.
bool inLine(const PixelRect& from, const PixelRect& to, int bulletH) {
  const int dy = to.y - from.y;
  return dy > -fighterSize / 2 && dy < fighterSize / 2 + bulletH && std::abs(to.x - from.x) >= tileSize;
}

// The bomb's flight as Bomb::update flies it, thrown from `from` facing `right`, until it
// bursts: whether the burst catches `target` and spares the thrower, who is where
// thrower(t) says t frames after the throw.
template <class Thrower>
bool bombCatches(const NavGraph& g, const PixelRect& from, const PixelRect& target, bool right, const AttackSizes& s,
                 Thrower thrower) {
  PixelRect bomb{right ? from.x + fighterSize : from.x - s.bombW, from.y, s.bombW, s.bombH};
  double momentum = bombThrowMomentum;
  for (int t = 0; t < longestMove; ++t) {
    const double dy = momentum;
    momentum = std::min(momentum + g.gravity, bombTerminalSpeed);
    bomb.x += right ? baseSpeed : -baseSpeed;
    bomb.y = addTruncated(bomb.y, dy);
    const PixelRect& by = thrower(t);
    // The cheap tests first: the answer is the same in any order.
    if (bomb.x < 0 || bomb.x > bombRightBound || overlaps(bomb, by) || overlaps(bomb, target) ||
        firstOverlap(bomb, g.index) >= 0) {
      const PixelRect burst = Explosion(bomb.x, bomb.y, BombType::Small).rect;
      return overlaps(burst, target) && !overlaps(burst, by);
    }
    // A burst from here on would be this one moved on the way the bomb flies, and no higher
    // once it falls: past the target, or falling below it, it can no longer catch it.
    const PixelRect burst = Explosion(bomb.x, bomb.y, BombType::Small).rect;
    if (right ? burst.left() >= target.right() : burst.right() <= target.left()) return false;
    if (momentum >= 0 && g.gravity >= 0 && burst.top() >= target.bottom()) return false;
  }
  return false;
}

// Whether a bomb thrown from `from` could be anywhere near `target`'s height while it is
// over it, by the smooth arc the truncated one follows within a pixel a frame: most throws
// of a jump fail this, and need no flight flown.
bool mayReach(const NavGraph& g, const PixelRect& from, const PixelRect& target, bool right) {
  const int near = right ? target.x - (from.x + fighterSize) - 7 : from.x - 7 - (target.x + fighterSize);
  const double t0 = std::max(0, near) / double(baseSpeed), t1 = t0 + (fighterSize + 14) / double(baseSpeed);
  double low = 1e9, high = -1e9;  // the bomb's y over that stretch
  for (double t : {t0, t1, std::clamp(-bombThrowMomentum / g.gravity, t0, t1)}) {
    const double y = from.y + bombThrowMomentum * t + g.gravity * t * t / 2;
    low = std::min(low, y - t);
    high = std::max(high, y + t);
  }
  return high > target.y - 40 && low < target.y + fighterSize + 20;
}

// The boxes of a jump from a spot, frame by frame, until it lands; and the way it faces.
std::vector<PixelRect> jumpPath(const NavGraph& g, const NavNode& n, const NavMove& m,
                                std::vector<bool>* facing = nullptr) {
  Ghost ghost{{n.x, n.y, fighterSize, fighterSize}, groundMomentum, m.first >= 0};
  std::vector<PixelRect> path;
  bool airborne = false;
  for (int t = 0; t < longestMove; ++t) {
    InputFlags in{(t < m.firstFrames ? m.first : m.then) > 0, (t < m.firstFrames ? m.first : m.then) < 0, t == 0, false,
                  false};
    const Contacts c = ghost.step(in, g.index, g.gravity);
    path.push_back(ghost.rect);
    if (facing) facing->push_back(ghost.facingRight);
    if (!c.bottom) airborne = true;
    if (ghost.fellOut || (c.bottom && airborne)) break;
  }
  return path;
}

}  // namespace

AttackSearch startAttackSearch(const NavGraph& g, int target, const AttackSizes& sizes) {
  AttackSearch search;
  search.target = target;
  search.sizes = sizes;
  std::vector<AttackSpot>& spots = search.spots;
  const NavNode& t = g.nodes[size_t(target)];
  const PixelRect to{t.x, t.y, fighterSize, fighterSize};
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const NavNode& n = g.nodes[i];
    const PixelRect from{n.x, n.y, fighterSize, fighterSize};
    const bool right = t.x > n.x;
    if (inLine(from, to, sizes.bulletH) && lineClear(g, from, to, sizes.bulletH)) {
      spots.push_back({int(i), AttackKind::Level, right, {}, 0});
      continue;
    }
    bool jumpShot = false;
    for (const PixelRect& r : jumpPath(g, n, {0, 0, 0, true, 0}))
      if (inLine(r, to, sizes.bulletH) && lineClear(g, r, to, sizes.bulletH)) jumpShot = true;
    if (jumpShot) {
      spots.push_back({int(i), AttackKind::JumpShot, right, {}, 0});
      continue;
    }
    for (bool r : {right, !right})
      if (bombCatches(g, from, to, r, sizes, [&](int) -> const PixelRect& { return from; })) {
        spots.push_back({int(i), AttackKind::Bomb, r, {}, 0});
        break;
      }
  }
  search.done = !spots.empty();
  return search;
}

bool advanceAttackSearch(const NavGraph& g, AttackSearch& search, int count) {
  // A pocket: jumps from the spots within a bomb's flight, throwing toward the foe at any
  // moment of the jump.
  const NavNode& t = g.nodes[size_t(search.target)];
  const PixelRect to{t.x, t.y, fighterSize, fighterSize};
  for (; !search.done && count > 0 && search.next < g.nodes.size(); ++search.next) {
    const size_t i = search.next;
    const NavNode& n = g.nodes[i];
    if (std::abs(n.x - t.x) > 10 * tileSize || n.x == t.x) continue;
    --count;
    const int toward = t.x > n.x ? 1 : -1;
    // Jumps that face the foe by the time they throw: toward it all the way, a step toward
    // it and then straight up, or away from it and turning back.
    for (NavMove m : {NavMove{toward, longestMove, toward, true, 0}, NavMove{toward, 4, 0, true, 0},
                      NavMove{-toward, 10, toward, true, 0}, NavMove{-toward, 20, toward, true, 0}}) {
      std::vector<bool> facing;
      const std::vector<PixelRect> path = jumpPath(g, n, m, &facing);
      m.frames = int(path.size());
      int release = -1;
      for (size_t k = 0; k < path.size() && release < 0; ++k)
        if (facing[k] == (toward > 0) && mayReach(g, path[k], to, toward > 0) &&
            bombCatches(g, path[k], to, toward > 0, search.sizes, [&](int after) -> const PixelRect& {
              return path[std::min(path.size() - 1, k + size_t(after) + 1)];
            }))
          release = int(k);
      if (release >= 0) {
        search.spots.push_back({int(i), AttackKind::JumpBomb, toward > 0, m, release});
        break;
      }
    }
  }
  if (search.next >= g.nodes.size()) search.done = true;
  return search.done;
}

std::vector<AttackSpot> attackSpots(const NavGraph& g, int target, const AttackSizes& sizes) {
  AttackSearch search = startAttackSearch(g, target, sizes);
  while (!advanceAttackSearch(g, search, 1 << 20)) {
  }
  return std::move(search.spots);
}

std::shared_ptr<const NavGraph> knownNavGraph(const SolidList& solids, double gravity) {
  std::lock_guard lock(knownMutex);
  for (const auto& g : known)
    if (g->gravity == gravity && g->solids == solids) return g;
  return nullptr;
}

void keepNavGraph(std::shared_ptr<const NavGraph> graph) {
  std::lock_guard lock(knownMutex);
  for (const auto& g : known)
    if (g->gravity == graph->gravity && g->solids == graph->solids) return;
  if (known.size() >= knownMost) known.erase(known.begin());
  known.push_back(std::move(graph));
}

std::vector<int> navField(const NavGraph& graph, const std::vector<NavGoal>& goals) {
  std::vector<int> cost(graph.nodes.size(), unreachable);
  using Item = std::pair<int, int>;  // cost, node
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  for (const NavGoal& g : goals)
    if (g.node >= 0 && g.cost < cost[size_t(g.node)]) {
      cost[size_t(g.node)] = g.cost;
      open.push({g.cost, g.node});
    }
  while (!open.empty()) {
    const auto [c, n] = open.top();
    open.pop();
    if (c != cost[size_t(n)]) continue;
    for (const NavEdge& e : graph.nodes[size_t(n)].in) {
      const int via = c + e.frames;
      if (via < cost[size_t(e.to)]) {
        cost[size_t(e.to)] = via;
        open.push({via, e.to});
      }
    }
  }
  return cost;
}
