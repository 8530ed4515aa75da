#include "menu/menu.h"

#include <SDL_keycode.h>

#include <vector>

#include "app/screens.h"
#include "match/game.h"
#include "menu/layout.h"

std::array<Selector, 3> initialSelectors(const Assets& a) {
  return {Selector{a.selectorLongImg, mapButton(0).x, mapButton(0).y},
          Selector{a.selectorShortImg, player1Button(0).x, player1Button(0).y},
          Selector{a.selectorShortImg, player2Button(0).x, player2Button(0).y}};
}

namespace {

struct MenuLayout {
  std::vector<PixelRect> mapButtons, player1Buttons, player2Buttons;
  std::vector<const Grid*> maps;
  std::vector<Image> characters;
};

MenuLayout buildLayout(const RunState& s) {
  MenuLayout l;
  for (int j = 0; j < mapButtonCount; ++j) {
    l.mapButtons.push_back(mapButton(j));
    l.maps.push_back(catalogue()[j].grid);
  }
  for (int i = 0; i < skinButtonCount; ++i) {
    l.player1Buttons.push_back(player1Button(i));
    l.player2Buttons.push_back(player2Button(i));
  }
  l.characters = s.assets.characters;
  return l;
}

}  // namespace

void menu(RunState& s) {
  Platform& platform = *s.platform;
  bool inMenu = true;
  s.menuGenerated = false;
  MenuLayout layout;
  do {
    if (!s.menuGenerated) {
      blit(s.assets.menuImg, s.unscaledWindow, 0, 0);
      layout = buildLayout(s);
      s.menuGenerated = true;
    }

    // The pointer is sampled before the events, so a click is tested where the pointer
    // stood at the start of the frame.
    bool click = false;
    const MousePosition mouse = platform.mousePosition();
    for (const Event& e : platform.drainEvents()) {
      if (e.kind == Event::Kind::Quit) platform.quit();
      if (e.kind == Event::Kind::KeyDown && e.key == SDLK_KP_ENTER) inMenu = false;
      if (e.kind == Event::Kind::MouseDown && e.button == 1) click = true;
    }
    const int px = mouse.x / windowScale, py = mouse.y / windowScale;

    if (click) {
      if (containsPoint(buttonQuit, px, py)) platform.quit();
      if (containsPoint(buttonStart, px, py)) inMenu = false;
      for (int j = 0; j < mapButtonCount; ++j) {
        if (containsPoint(layout.mapButtons[j], px, py)) {
          s.currentMap = layout.maps[j];
          s.selectors[0] = {s.assets.selectorLongImg, layout.mapButtons[j].x, layout.mapButtons[j].y};
        }
      }
      for (int i = 0; i < skinButtonCount; ++i) {
        if (containsPoint(layout.player1Buttons[i], px, py)) {
          s.player1Img = layout.characters[i];
          s.selectors[1] = {s.assets.selectorShortImg, layout.player1Buttons[i].x, layout.player1Buttons[i].y};
        }
        if (containsPoint(layout.player2Buttons[i], px, py)) {
          s.player2Img = layout.characters[i];
          s.selectors[2] = {s.assets.selectorShortImg, layout.player2Buttons[i].x, layout.player2Buttons[i].y};
        }
      }
    }

    resolveTheme(s.currentMap, s.theme, s.player1Spawn, s.player2Spawn, s.themePictures);
    s.gameGenerated = false;

    blit(s.assets.menuImg, s.unscaledWindow, 0, 0);
    for (const Selector& sel : s.selectors) blit(sel.image, s.unscaledWindow, sel.x, sel.y);
    platform.present(s.unscaledWindow);
    platform.show();
    platform.limitFrameRate(framesPerSecond);
  } while (inMenu);
}
