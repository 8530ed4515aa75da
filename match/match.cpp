#include "match/match.h"

namespace {

constexpr int bannerX = 140;
constexpr int bannerSkinX1 = 184, bannerSkinX2 = 280, bannerSkinY = 12;

std::shared_ptr<Stage> stageWith(double gravity, const std::array<Image, fighterCount>& skins,
                                 const MatchPictures& pictures) {
  auto stage = std::make_shared<Stage>();
  stage->gravity = gravity;
  stage->pictures = pictures;
  stage->skins = skins;
  for (int f = 0; f < fighterCount; ++f) {
    stage->skinsMirrored[size_t(f)] = mirrored(skins[size_t(f)]);
    stage->skinsGreyed[size_t(f)] = greyed(skins[size_t(f)]);
  }
  stage->pistolMirrored = mirrored(pictures.pistol);
  return stage;
}

void drawFighter(const Fighter& f, const Image& skin, const Image& skinMirrored, const Stage& stage, Image& canvas) {
  if (f.facingRight) {
    blit(skinMirrored, canvas, f.rect.x, f.rect.y);
    blit(stage.pistolMirrored, canvas, f.rect.x + pistolOffset, f.rect.y);
  } else {
    blit(skin, canvas, f.rect.x, f.rect.y);
    blit(stage.pictures.pistol, canvas, f.rect.x - pistolOffset, f.rect.y);
  }
}

}  // namespace

std::shared_ptr<const Stage> makeStage(const Grid& grid, const ThemeSlots& theme, double gravity,
                                       const std::array<Image, fighterCount>& skins, const MatchPictures& pictures) {
  std::shared_ptr<Stage> stage = stageWith(gravity, skins, pictures);
  stage->solids = buildArena(grid, theme, stage->tiles);
  stage->solidIndex = SolidIndex(stage->solids);
  stage->background = theme.currentBackground;
  return stage;
}

std::shared_ptr<const Stage> makeStage(SolidList solids, double gravity, const std::array<Image, fighterCount>& skins,
                                       const MatchPictures& pictures) {
  std::shared_ptr<Stage> stage = stageWith(gravity, skins, pictures);
  stage->solids = std::move(solids);
  stage->solidIndex = SolidIndex(stage->solids);
  return stage;
}

Match newMatch(std::shared_ptr<const Stage> stage, SpawnPoint spawn1, SpawnPoint spawn2, RandomSource& random) {
  Match m;
  m.player1 = Fighter(spawn1, stage->gravity);
  m.player2 = Fighter(spawn2, stage->gravity);
  m.stage = std::move(stage);
  createPowerup(m, random);
  m.powerupTimer = 0;
  return m;
}

Match newMatch(int map, const ThemeSlots& theme, const std::array<Image, fighterCount>& skins,
               const MatchPictures& pictures, RandomSource& random) {
  const MapEntry& entry = catalogue().at(size_t(map));
  return newMatch(makeStage(*entry.grid, theme, entry.gravity, skins, pictures), entry.player1Spawn,
                  entry.player2Spawn, random);
}

bool lost(Result result, int fighter) {
  return result == Result::Draw || result == (fighter == 0 ? Result::Player2Won : Result::Player1Won);
}

bool tagsShown(const Match& match) {
  return match.frames <= tagFrames || match.stage->skins[0] == match.stage->skins[1];
}

void beginFrame(Match& match, RandomSource& random) {
  match.events.clear();
  ++match.frames;
  powerupTimerStep(match, random);
  if (match.result == Result::None) {
    const bool down1 = match.player1.health <= 0, down2 = match.player2.health <= 0;
    if (down1 && down2) match.result = Result::Draw;
    else if (down1) match.result = Result::Player2Won;
    else if (down2) match.result = Result::Player1Won;
    if (match.result != Result::None) {
      // Told before the loser is parked, where it went down; one still below the canvas
      // fell out, any other was brought down by damage.
      for (const Fighter* f : {&match.player1, &match.player2})
        if (f->health <= 0) match.events.add(f->rect.y > canvasH ? EventKind::Fall : EventKind::Defeat, f->rect.centreX());
      match.events.add(match.result == Result::Draw ? EventKind::Draw : EventKind::Win);
    }
  }
  // Out of sight and out of reach of the power-up for the rest of the match: the loser's
  // updates go on from down there.
  if (lost(match.result, 0)) match.player1.rect = defeatedBox;
  if (lost(match.result, 1)) match.player2.rect = defeatedBox;
}

void endFrame(Match& match, const InputFlags& in1, const InputFlags& in2) {
  const SolidIndex& solids = match.stage->solidIndex;
  match.player1.update(in1, match);
  match.player2.update(in2, match);
  match.bulletGroup.updateAll(solids, match);
  match.bombGroup.updateAll(solids, match);
  match.explosionGroup.updateAll(match);
}

void step(Match& match, const InputFlags& in1, const InputFlags& in2, RandomSource& random) {
  beginFrame(match, random);
  endFrame(match, in1, in2);
}

void drawMatch(const Match& match, Image& canvas) {
  const Stage& stage = *match.stage;
  const MatchPictures& pictures = stage.pictures;
  blit(stage.background, canvas, 0, 0);
  drawArena(stage.tiles, canvas);

  switch (match.result) {
    case Result::None: break;
    case Result::Player1Won:
    case Result::Player2Won: {
      // Each fighter's face on its own side of the banner, over its tally: the winner in
      // colour, the loser greyed.
      const size_t winner = match.result == Result::Player1Won ? 0 : 1;
      blit(winner == 0 ? pictures.player1win : pictures.player2win, canvas, bannerX, 0);
      blit(winner == 0 ? stage.skins[0] : stage.skinsGreyed[0], canvas, bannerSkinX1, bannerSkinY);
      blit(winner == 1 ? stage.skins[1] : stage.skinsGreyed[1], canvas, bannerSkinX2, bannerSkinY);
      break;
    }
    case Result::Draw:
      blit(pictures.drawBanner, canvas, bannerX, 0);
      blit(stage.skins[0], canvas, bannerSkinX1, bannerSkinY);
      blit(stage.skins[1], canvas, bannerSkinX2, bannerSkinY);
      break;
  }

  match.bulletGroup.drawAll(canvas, [&](const Bullet&) -> const Image& { return pictures.bullet; });
  match.bombGroup.drawAll(canvas, [&](const Bomb&) -> const Image& { return pictures.bomb; });
  blit(pictures.powerups[size_t(match.powerup.kind)], canvas, match.powerup.rect.x, match.powerup.rect.y);
  match.explosionGroup.drawAll(canvas, [&](const Explosion& e) -> const Image& {
    return e.size == BombType::Big ? pictures.explosionBig : pictures.explosion;
  });
  drawFighter(match.player1, stage.skins[0], stage.skinsMirrored[0], stage, canvas);
  drawFighter(match.player2, stage.skins[1], stage.skinsMirrored[1], stage, canvas);
  for (const Fighter* f : {&match.player1, &match.player2})
    fillRect(canvas, healthBarRect(*f), healthBarColour(f->health));
  if (tagsShown(match)) {
    for (int i = 0; i < fighterCount; ++i) {
      const Fighter& f = i == 0 ? match.player1 : match.player2;
      const Image& tag = pictures.tags[size_t(i)];
      if (tag.empty()) continue;
      // Centred over the box, a pixel clear of the bar.
      const PixelRect bar = healthBarRect(f);
      blit(tag, canvas, f.rect.x + (fighterSize - tag.width()) / 2, bar.y - 1 - tag.height());
    }
  }
}
