#include "gfx/pad_seats.h"

#include <algorithm>

namespace {

constexpr uint32_t bit(PadButton b) { return uint32_t{1} << int(b); }

bool pastDeadZone(int travel, bool held) { return held ? travel > axisReleaseAt : travel > axisPressAt; }

}  // namespace

PadSeats::Seat* PadSeats::find(int id) {
  auto it = std::find_if(seats_.begin(), seats_.end(), [id](const Seat& s) { return s.id == id; });
  return it == seats_.end() ? nullptr : &*it;
}

bool PadSeats::seated(int id) const {
  return std::any_of(seats_.begin(), seats_.end(), [id](const Seat& s) { return s.id == id; });
}

int PadSeats::freeFighter() const {
  for (int f = 0; f < fighterCount; ++f)
    if (people_[size_t(f)] && !connected(f)) return f;
  return -1;
}

void PadSeats::plug(int id) {
  if (!seated(id)) seats_.push_back({id, freeFighter(), 0});
}

void PadSeats::unplug(int id, std::vector<Event>& out) {
  Seat* seat = find(id);
  if (!seat) return;
  // Whatever it held is let go now, or its fighter would keep running into the wall.
  for (int b = 0; b < padButtonCount; ++b) setHeld(*seat, PadButton(b), false, out);
  const int freed = seat->fighter;
  seats_.erase(seats_.begin() + (seat - seats_.data()));
  if (freed < 0) return;
  for (Seat& s : seats_)
    if (s.fighter < 0) {
      s.fighter = freed;
      break;
    }
}

void PadSeats::setHeld(Seat& s, PadButton b, bool down, std::vector<Event>& out) {
  if (bool(s.held & bit(b)) == down) return;
  s.held ^= bit(b);
  if (s.fighter >= 0) out.push_back({down ? Event::Kind::PadDown : Event::Kind::PadUp, 0, 0, s.fighter, b});
}

void PadSeats::setHeld(int id, PadButton b, bool down, std::vector<Event>& out) {
  if (Seat* s = find(id)) setHeld(*s, b, down, out);
}

void PadSeats::axis(int id, std::optional<PadButton> negative, PadButton positive, int value, std::vector<Event>& out) {
  Seat* s = find(id);
  if (!s) return;
  const bool pos = pastDeadZone(value, s->held & bit(positive));
  const bool neg = negative && pastDeadZone(-value, s->held & bit(*negative));
  // A stick flicked across in one frame lets go of one side before it takes the other.
  if (!pos) setHeld(*s, positive, false, out);
  if (negative) setHeld(*s, *negative, neg, out);
  if (pos) setHeld(*s, positive, true, out);
}

void PadSeats::setPeople(const std::array<bool, fighterCount>& people, std::vector<Event>& out) {
  people_ = people;
  int next = 0;
  for (Seat& s : seats_) {
    while (next < fighterCount && !people_[size_t(next)]) ++next;
    const int fighter = next < fighterCount ? next++ : -1;
    if (fighter == s.fighter) continue;
    for (int b = 0; b < padButtonCount; ++b) setHeld(s, PadButton(b), false, out);
    s.fighter = fighter;
  }
}

bool PadSeats::connected(int fighter) const {
  return std::any_of(seats_.begin(), seats_.end(), [fighter](const Seat& s) { return s.fighter == fighter; });
}

bool PadSeats::waiting() const {
  return std::any_of(seats_.begin(), seats_.end(), [](const Seat& s) { return s.fighter < 0; });
}

int PadSeats::idOf(int fighter) const {
  for (const Seat& s : seats_)
    if (s.fighter == fighter) return s.id;
  return -1;
}
