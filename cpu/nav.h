// Where a fighter can get to in an arena, and how long it takes: the CPU player's map of
// the arena. It is worked out once per arena by moving a ghost of the fighter (its movement
// only, through the real collide) from every spot it can stand on: walking one tile, walking
// off an edge, and jumping with the sideways keys held for various lengths. The spots and
// those moves make a graph, and a field over it gives, for any spot, the frames it takes to
// reach the nearest of a set of goals.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "arena/arena.h"
#include "match/collision.h"
#include "match/input.h"

struct Stage;

// A fighter's movement with nothing else: steps 1 to 7 of Fighter::update, the same
// arithmetic on the same boxes, with no weapons and no power-up.
struct Ghost {
  PixelRect rect;
  double momentumY = 0;
  bool facingRight = true;
  bool fellOut = false;
  int speed = 2;

  Contacts step(const InputFlags& in, const SolidIndex& solids, double gravity);
};

// The keys of a move: `first` held for `firstFrames` frames, then `then` until it lands.
// A jump is pressed in the move's first frame only.
struct NavMove {
  int first = 0, firstFrames = 0, then = 0;  // -1 left, 0 neither, 1 right
  bool jump = false;
  int frames = 0;  // until it stands again, from a spot's exact place
};

struct NavEdge {
  int to;
  int frames;
  NavMove move;
};

struct NavNode {
  int x, y;                   // the standing box's top-left corner
  std::vector<NavEdge> out;   // moves that end standing on another spot
  std::vector<NavEdge> in;    // the same moves, seen from where they end
  int powerupFrames = -1;     // fastest move from here that touches the power-up's box, or -1
  NavMove powerupMove;        // and that move
  int powerupLanding = -1;    // the spot it ends on
};

struct NavGraph {
  double gravity = 0;
  SolidList solids;  // what it was worked out for
  SolidIndex index;  // of those
  std::vector<NavNode> nodes;
  std::array<int, gridRows * gridColumns> cellNode{};  // node of a standing cell, or -1

  NavGraph(const SolidList& s, double g) : gravity(g), solids(s), index(s) { cellNode.fill(-1); }

  int nodeAt(int column, int row) const {
    if (column < 0 || column >= gridColumns || row < 0 || row >= gridRows) return -1;
    return cellNode[size_t(row * gridColumns + column)];
  }
  // The spot a box standing at this place is nearest to, or -1 when it stands on none.
  int nodeUnder(const PixelRect& box) const;
};

// Works a graph out a few spots at a time, so that no single frame pays for a whole arena.
class NavBuilder {
 public:
  NavBuilder(const SolidList& solids, double gravity);
  int spots() const { return int(graph_->nodes.size()); }
  // Works out up to `count` more spots; true once every spot is done.
  bool advance(int count);
  std::shared_ptr<const NavGraph> graph() const { return graph_; }

 private:
  std::shared_ptr<NavGraph> graph_;
  size_t done_ = 0;
};

// The graph of an arena if one was worked out already in this process, or nullptr; and
// keeping a finished one for the next match on the same arena.
std::shared_ptr<const NavGraph> knownNavGraph(const SolidList& solids, double gravity);
void keepNavGraph(std::shared_ptr<const NavGraph> graph);

// Where a fighter can hurt a foe that stands on a given spot: level with it and a clear line
// of fire; from the top of a straight jump; with a bomb thrown standing, whose burst catches
// the foe and not the thrower; and, only where none of those will do (a foe tucked in a
// pocket), with a bomb thrown at the right moment of a jump.
enum class AttackKind { Level, JumpShot, Bomb, JumpBomb };
struct AttackSpot {
  int node;
  AttackKind kind;
  bool faceRight;
  NavMove jump;     // for JumpBomb: the jump to make from the spot
  int release = 0;  // and the frame of it to throw in
};
struct AttackSizes {
  int bulletH, bombW, bombH;
};
std::vector<AttackSpot> attackSpots(const NavGraph& graph, int target, const AttackSizes& sizes);

// The same worked out a few spots at a time, for a player that cannot spend a frame on all of
// them: the jumps out of a pocket are most of the work. Start it, then advance it once a frame
// until it says it is done; `spots` then holds what attackSpots gives.
struct AttackSearch {
  int target = -1;
  AttackSizes sizes{};
  std::vector<AttackSpot> spots;
  size_t next = 0;  // the next spot to try a pocket's jumps from
  bool done = false;
};
AttackSearch startAttackSearch(const NavGraph& graph, int target, const AttackSizes& sizes);
// Tries the pocket's jumps from `spots` more spots; true once done.
bool advanceAttackSearch(const NavGraph& graph, AttackSearch& search, int spots);

// Frames from each spot to the nearest goal, each goal starting at its own cost.
struct NavGoal {
  int node;
  int cost;
};
inline constexpr int unreachable = 1 << 28;
std::vector<int> navField(const NavGraph& graph, const std::vector<NavGoal>& goals);
