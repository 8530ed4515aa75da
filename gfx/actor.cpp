#include "gfx/actor.h"

void Actor::discard() {
  // remove() may destroy nothing here: callers hold a reference through the snapshot.
  std::vector<ActorGroupBase*> holders;
  holders.swap(groups);
  for (ActorGroupBase* g : holders) g->remove(this);
}
