// Actors (bullets, bombs, explosions, the power-up) and the ordered groups that hold them.
// The match owns the groups; each actor kind defines its own update.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/image.h"
#include "gfx/rect.h"

class ActorGroupBase;

struct Actor {
  Image image;
  PixelRect rect;
  std::vector<ActorGroupBase*> groups;  // who holds it; empty when made

  Actor() = default;
  Actor(Image img, PixelRect r) : image(std::move(img)), rect(r) {}
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  virtual ~Actor() = default;

  // Leaves every group at once; a second call finds no group and does nothing.
  void discard();
};

class ActorGroupBase {
 public:
  virtual ~ActorGroupBase() = default;
  virtual void remove(Actor* a) = 0;
};

// Insertion-ordered; later members are drawn over earlier ones.
template <class T>
class ActorGroup : public ActorGroupBase {
 public:
  ActorGroup() = default;
  ActorGroup(const ActorGroup&) = delete;
  ActorGroup& operator=(const ActorGroup&) = delete;
  ~ActorGroup() override { clear(); }

  T& add(std::shared_ptr<T> actor) {
    actor->groups.push_back(this);
    members_.push_back(std::move(actor));
    return *members_.back();
  }

  void clear() {
    for (auto& m : members_) std::erase(m->groups, static_cast<ActorGroupBase*>(this));
    members_.clear();
  }

  size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  const T& operator[](size_t i) const { return *members_[i]; }
  T& operator[](size_t i) { return *members_[i]; }

  void drawAll(Image& target) const {
    for (const auto& m : members_) blit(m->image, target, m->rect.x, m->rect.y);
  }

  // Runs over a snapshot: an actor that discards itself leaves the group at once (and
  // is kept alive by the snapshot until its update returns), and the pass goes on.
  template <class... Args>
  void updateAll(Args&&... args) {
    snapshot_ = members_;
    for (auto& m : snapshot_) m->update(args...);
    snapshot_.clear();
  }

  void remove(Actor* a) override {
    std::erase_if(members_, [a](const std::shared_ptr<T>& m) { return m.get() == a; });
  }

 private:
  std::vector<std::shared_ptr<T>> members_;
  std::vector<std::shared_ptr<T>> snapshot_;
};
