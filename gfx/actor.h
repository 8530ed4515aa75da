// Actors (bullets, bombs, explosions) and the ordered groups that hold them. A group is a
// plain value: copying a match copies its groups, and the copy shares nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "gfx/image.h"
#include "gfx/rect.h"

struct Actor {
  PixelRect rect;
  // Set by the actor's own update; the group sweeps it out once the pass is over.
  bool discarded = false;

  void discard() { discarded = true; }
};

// Insertion-ordered; later members are drawn over earlier ones.
template <class T>
class ActorGroup {
 public:
  T& add(T actor) { return members_.emplace_back(std::move(actor)); }
  void clear() { members_.clear(); }

  size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  const T& operator[](size_t i) const { return members_[i]; }
  T& operator[](size_t i) { return members_[i]; }
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

  // pictureOf(member) names the picture each member is drawn with.
  template <class PictureOf>
  void drawAll(Image& target, PictureOf pictureOf) const {
    for (const T& m : members_) blit(pictureOf(m), target, m.rect.x, m.rect.y);
  }

  // Every member present when the pass starts is updated once, in order, even one that an
  // earlier test in its own update already discarded; the discarded leave together at the
  // end, so the survivors keep their order. An update never adds to its own group.
  template <class... Args>
  void updateAll(Args&&... args) {
    const size_t n = members_.size();
    for (size_t i = 0; i < n; ++i) members_[i].update(args...);
    std::erase_if(members_, [](const T& m) { return m.discarded; });
  }

 private:
  std::vector<T> members_;
};
