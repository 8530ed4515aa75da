#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>

#include "screens/menu_layout.h"
#include "sdl/presenter.h"
#include "sdl/scaling.h"

namespace {

struct Screen {
  int w, h;
  Scaling expected;
};

// The displays players have, and one smaller than the canvas.
const Screen screens[] = {
    {1920, 1024, {4, 0, 0}},   {1920, 1080, {4, 0, 28}},  {2560, 1440, {5, 80, 80}}, {1366, 768, {2, 203, 128}},
    {1280, 720, {2, 160, 104}}, {3840, 2160, {8, 0, 56}}, {400, 200, {1, 0, 0}},
};

// The canvas pixel the menu sees for a window pixel, (-1, -1) on a bar.
std::pair<int, int> canvasPixel(const Scaling& s, int x, int y) {
  const std::optional<CanvasPoint> p = toCanvas(s, x, y);
  return p ? std::pair(p->x, p->y) : std::pair(-1, -1);
}

}  // namespace

TEST(Display, ScaleAndOffsetForEveryScreen) {
  for (const Screen& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    EXPECT_EQ(scalingFor(sc.w, sc.h), sc.expected);
  }
  EXPECT_EQ(firstWindowSize(1920, 1080).w, 1440);
  EXPECT_EQ(firstWindowSize(1920, 1080).h, 768);
  EXPECT_EQ(firstWindowSize(300, 200).w, 480);  // never below 1x
}

TEST(Display, PointerLandsOnTheSameCanvasPixelAtEveryScale) {
  for (const Screen& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    const Scaling s = scalingFor(sc.w, sc.h);
    const int k = s.scale;
    // The first and last window pixel of a few canvas pixels, the Quit button's among them.
    for (auto [cx, cy] : {std::pair{0, 0}, {475, 5}, {354, 25}, {58, 66}, {479, 255}}) {
      for (int d : {0, k - 1}) {
        const int x = s.offsetX + cx * k + d, y = s.offsetY + cy * k + d;
        if (x >= sc.w || y >= sc.h) continue;  // off a screen too small for the canvas
        EXPECT_EQ(canvasPixel(s, x, y), std::pair(cx, cy)) << "window " << x << "," << y;
      }
    }
    // Every bar pixel lies outside the canvas, so no hit area takes a click there.
    const PixelRect canvas{0, 0, 480, 256};
    for (auto [x, y] : {std::pair{s.offsetX - 1, s.offsetY + 20}, {s.offsetX + 480 * k, s.offsetY + 20},
                        {s.offsetX + 20, s.offsetY - 1}, {s.offsetX + 20, s.offsetY + 256 * k}, {0, 0}}) {
      if (x < 0 || y < 0 || x >= sc.w || y >= sc.h || (s.offsetX == 0 && s.offsetY == 0 && x == 0 && y == 0)) continue;
      auto [px, py] = canvasPixel(s, x, y);
      EXPECT_FALSE(containsPoint(canvas, px, py)) << "bar pixel " << x << "," << y << " -> " << px << "," << py;
      EXPECT_FALSE(containsPoint(buttonQuit, px, py));
    }
  }
}

namespace {

SDL_Surface* surface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

bool same(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch, static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                    size_t(a->w) * 4) != 0)
      return false;
  return true;
}

void scribble(SDL_Surface* s, std::mt19937& rng) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = rng() & 0xffffff;
}

// What a full present shows: black bars, the whole canvas at the scale.
void fullPresent(const SDL_Surface* canvas, SDL_Surface* target) {
  SDL_FillRect(target, nullptr, 0);
  replicate(canvas, target, scalingFor(target->w, target->h), {0, 0, canvas->w, canvas->h});
}

}  // namespace

// The screen only ever receives the rectangles the presenter hands over; after every frame
// it must be bit for bit what a full present of that frame shows.
TEST(Display, PresentingOnlyWhatChangedShowsWhatAFullPresentShows) {
  std::mt19937 rng(7);
  for (auto [w, h] : {std::pair{480, 256}, {1366, 768}, {1920, 1024}, {1930, 1090}, {400, 200}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SDL_Surface* canvas = surface(480, 256);
    SDL_Surface* target = surface(w, h);  // the window surface the presenter draws on
    SDL_Surface* screen = surface(w, h);  // what has reached the screen
    SDL_Surface* expected = surface(w, h);
    scribble(canvas, rng);
    scribble(target, rng);  // a new window surface holds anything
    scribble(screen, rng);
    Presenter p;
    for (int frame = 0; frame < 120; ++frame) {
      const int what = int(rng() % 10);
      if (what < 6) {  // a few sprites moved
        for (int n = int(rng() % 6); n > 0; --n) {
          SDL_Rect r{int(rng() % 500) - 10, int(rng() % 270) - 10, int(rng() % 40), int(rng() % 40)};
          SDL_FillRect(canvas, &r, rng() & 0xffffff);
        }
      } else if (what == 6) {  // one pixel, at an edge of a block or of the canvas
        const int x = int(rng() % 2 ? 479 : (rng() % 30) * 16 + 15), y = int(rng() % 2 ? 255 : rng() % 256);
        static_cast<uint32_t*>(canvas->pixels)[y * canvas->pitch / 4 + x] ^= 0x010101;
      } else if (what == 7) {
        scribble(canvas, rng);  // a new screen
      } else if (what == 8) {
        p.invalidate();  // an expose: everything goes out again
        scribble(target, rng);
      }  // otherwise a still frame
      p.present(canvas, target);
      for (const SDL_Rect& r : p.takeChanged()) {
        SDL_Rect copy = r;
        SDL_BlitSurface(target, &copy, screen, &copy);
      }
      fullPresent(canvas, expected);
      ASSERT_TRUE(same(screen, expected)) << "frame " << frame << " (change kind " << what << ")";
    }
    // A still canvas sends nothing.
    p.present(canvas, target);
    EXPECT_TRUE(p.takeChanged().empty());
    for (SDL_Surface* s : {canvas, target, screen, expected}) SDL_FreeSurface(s);
  }
}

// A window resized between present and show gets the whole frame again, on its new surface.
TEST(Display, AResizedWindowIsRedrawnWhole) {
  SDL_Surface* canvas = surface(480, 256);
  std::mt19937 rng(3);
  scribble(canvas, rng);
  Presenter p;
  SDL_Surface* small = surface(1366, 768);
  p.present(canvas, small);
  p.takeChanged();
  SDL_Surface* big = surface(2560, 1440);
  scribble(big, rng);
  p.invalidate();
  p.redrawIfInvalid(big);
  const std::vector<SDL_Rect> sent = p.takeChanged();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].w, 2560);
  EXPECT_EQ(sent[0].h, 1440);
  SDL_Surface* expected = surface(2560, 1440);
  fullPresent(canvas, expected);
  EXPECT_TRUE(same(big, expected));
  EXPECT_EQ(p.scaling(), (Scaling{5, 80, 80}));
  for (SDL_Surface* s : {canvas, small, big, expected}) SDL_FreeSurface(s);
}
