// GameManager: colours, start menu, camera glide, face changes, roller spawns, level end, next scene.
#include "games/facade_colouring/game_manager.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/tween.h"
#include "engine/platform/platform.h"
#include "games/facade_colouring/camera_fit.h"
#include "games/facade_colouring/house.h"
#include "games/facade_colouring/move.h"
#include "games/facade_colouring/paint_pool.h"
#include "games/facade_colouring/screens/screens.h"
#include "games/facade_colouring/swipe_logger.h"
#include "games/facade_colouring/templates.h"

namespace pb::facade {

bool GameManager::sound_on() const { return engine().prefs().get_int(kSoundKey, kSoundAbsent) == 1; }

House* GameManager::house() const {
  Object* o = engine().find_with_tag("House");
  return o != nullptr ? o->get_component<House>() : nullptr;
}

void GameManager::on_create() {
  asd = object().get_component<AudioSource>();
  color1 = Color::rgba8(197, 44, 44);
  trailColor1 = Color::rgba8(241, 67, 67);
  color2 = Color::rgba8(40, 154, 33);
  trailColor2 = Color::rgba8(81, 227, 72);
  color3 = Color::rgba8(165, 20, 166);
  trailColor3 = Color::rgba8(240, 56, 243);
  color4 = Color::rgba8(38, 195, 191);
  trailColor4 = Color::rgba8(68, 251, 246);
  color5 = Color::rgba8(224, 153, 44);
  trailColor5 = Color::rgba8(255, 155, 0);

  const std::array<const Color*, 5> rollers{&color1, &color2, &color3, &color4, &color5};
  const std::array<const Color*, 5> paints{&trailColor1, &trailColor2, &trailColor3, &trailColor4, &trailColor5};
  const auto pair = static_cast<std::size_t>(Random::range(0, 5));
  if (auto m = shared_material_of(engine(), player)) m->set_color(*rollers[pair]);
  if (auto m = shared_material_of(engine(), trail)) m->set_color(*paints[pair]);

  gameStarted = false;
  started = true;
  faceRunning = true;
  gameOverSound = false;
  set_roller_speed(0.0f, false);
  show(gameOver, false);
  show(gameOverConfetti, false);
  show_level();

  // Only the first face shows; the others wait hidden (and so do their markers and walls).
  show(face1, true);
  show(face2, false);
  show(face3, false);
  show(face4, false);
}

void GameManager::set_roller_speed(float speed, bool swipe_too) {
  Object* roller = engine().find_with_tag("Player");
  if (roller == nullptr) return;
  if (Move* m = roller->get_component<Move>()) m->speed = speed;
  if (!swipe_too) return;
  if (SwipeLogger* s = roller->get_component<SwipeLogger>()) s->speed = speed;
}

void GameManager::show_level() {
  const int level = engine().prefs().get_int("Level");
  if (level == shown_level_ && levelText) return;  // the text already says it
  Text* text = levelText.get();
  if (text == nullptr) return;
  char line[32];
  const int n = std::snprintf(line, sizeof line, "LEVEL %d", level);
  text->set_text(std::string_view(line, static_cast<std::size_t>(std::max(0, n))));
  shown_level_ = level;
}

void GameManager::on_frame() {
  SoundToggle();
  if (!started) {
    InsPlayer();
    started = true;
  }
  set_roller_speed(gameStarted ? RollerMotion::kPlaySpeed : 0.0f, true);
  if (camerPos) CameraMoveFront();
  show_level();
  show_faces_left();

  engine().find_all_with_tag("Complete", scratch_);
  complete.assign(scratch_.begin(), scratch_.end());
  if (!complete.empty()) return;
  if (gameOverCheck) {
    GameOver();
  } else {
    faceRunning = false;
    NextFace();
  }
}

void GameManager::GameOver() { start_sequence(Sequence::GameOver); }

void GameManager::NextFace() { start_sequence(Sequence::NextFace); }

void GameManager::start_sequence(Sequence kind) {
  if (sequences_.capacity() == 0) sequences_.reserve(256);
  const double wait = kind == Sequence::InsPlayer ? kSpawnWait : kSequenceWait;
  sequences_.push_back({engine().time().time() + wait, kind});
}

void GameManager::on_late_frame() {
  // After the frame's routines, where a routine's wait would have ended: each sequence's end runs
  // in the frame its 0.5 s are over, oldest first.
  const double now = engine().time().time() + 1e-9;
  const std::size_t count = sequences_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Pending p = sequences_[i];
    if (p.due > now) {
      sequences_[kept++] = p;
      continue;
    }
    switch (p.kind) {
      case Sequence::NextFace:
        next_face_end();
        break;
      case Sequence::GameOver:
        game_over_end();
        break;
      case Sequence::InsPlayer:
        ins_player_end();
        break;
    }
  }
  sequences_.erase(sequences_.begin() + static_cast<std::ptrdiff_t>(kept),
                   sequences_.begin() + static_cast<std::ptrdiff_t>(count));
}

void GameManager::GameStart() {
  show(menu, false);
  show(hud, true);
  if (CameraFit* fit = framing.get()) fit->set_band(screens::kPlayBand.lo, screens::kPlayBand.hi);
  start_routine(CameraMovePause());
}

void GameManager::RestartLevel() { engine().load_scene(engine().active_scene_name()); }

void GameManager::show_faces_left() {
  const House* h = house();
  Text* text = faceText.get();
  if (h == nullptr || text == nullptr || h->currentFace == shown_face_) return;
  shown_face_ = h->currentFace;
  char line[32];
  const int n = h->faces > 1 ? std::snprintf(line, sizeof line, "FACE %d OF %d", h->currentFace, h->faces) : 0;
  text->set_text(std::string_view(line, static_cast<std::size_t>(std::max(0, n))));
}

// The finished face keeps its colour as the house turns it away, and its walls sink into it: left
// standing on a side of the house they would stick out past its outline like loose slabs.
void GameManager::finish_face(int face) {
  const std::array<const Ref<Object>*, 4> all{&face1, &face2, &face3, &face4};
  if (face < 1 || face > 4) return;
  Object* f = all[static_cast<std::size_t>(face - 1)]->get();
  if (f == nullptr) return;
  if (const std::shared_ptr<Material> paint = shared_material_of(engine(), trail)) {
    if (Object* surface = f->find_child("Surface")) {
      if (auto* r = surface->get_component<MeshRenderer>()) r->set_material(paint);
    }
  }
  // The last face stays whole: the finished house, walls and all, is what the level ends on.
  const House* h = house();
  Object* walls = f->find_child("Walls");
  auto* tweens = engine().system<TweenSystem>();
  if (walls == nullptr || h == nullptr || face >= h->faces) return;
  if (tweens == nullptr) {
    walls->set_active(false);
    return;
  }
  tweens->scale(*walls, vec3(1.0f, 0.02f, 1.0f), kWallsSinkSeconds).on_complete([ref = Ref<Object>(walls)] {
    if (Object* w = ref.get()) w->set_active(false);
  });
}

void GameManager::Next() {
  gameoversoundCount = 0;
  show(gameOver, false);
  show(gameOverConfetti, false);
  engine().prefs().add_int("Level", 1);  // stops at the last int rather than wrapping below zero
  SceneChoose();
}

void GameManager::SettingsPressed() { show(settingsMenu, true); }

void GameManager::BackPressed() { show(settingsMenu, false); }

void GameManager::SoundToggle() {
  if (Toggle* t = soundTog.get()) engine().prefs().set_int(kSoundKey, t->is_on() ? 1 : 0);
}

void GameManager::LockingSystem() {
  if (House* h = house()) h->locked = true;
  FaceCompleteSoundCall();
}

void GameManager::FaceCompleteSoundCall() {
  AudioSource* source = asd.get();
  if (source == nullptr) return;
  if (!sound_on()) {
    source->set_mute(true);
    return;
  }
  source->set_mute(false);
  source->set_clip(faceComplete);
  source->play();
}

void GameManager::CameraMoveFront() {
  Object* cam = engine().find_with_tag("MainCamera");
  if (cam == nullptr) return;
  const float t = std::min(1.0f, 4.0f * engine().time().delta());
  const vec3 from = cam->position();
  cam->set_position(from + (kCameraFront - from) * t);
}

void GameManager::SceneChoose() {
  std::string candidate;
  do {
    candidate = "Level " + std::to_string(Random::range(1, 18));
  } while (candidate == activeSceneName);
  nextSceneName = candidate;
  engine().load_scene(nextSceneName);
}

// The face now played shows; the faces before it stay, in their paint, so the finished face is
// seen turning away (it is on a side of the house by then, clear of the roller); the faces still
// to come stay hidden.
void GameManager::show_faces_up_to(int face) {
  const std::array<const Ref<Object>*, 4> all{&face1, &face2, &face3, &face4};
  for (int i = 0; i < 4; ++i) show(*all[static_cast<std::size_t>(i)], i + 1 <= face);
}

void GameManager::InsPlayer() { start_sequence(Sequence::InsPlayer); }

void GameManager::ins_player_end() {
  House* h = house();
  if (h == nullptr || h->currentFace < 2 || h->currentFace > 4 || player == nullptr) return;
  Object* spawn = spawnPosition.get();
  if (spawn == nullptr) {
    Log::error("GameManager: no spawnPosition; the roller of face {} is not placed.", h->currentFace);
    return;
  }
  // A roller made with the scene and kept switched off until now, fresh as a new one: the face
  // change then makes nothing.
  while (!spareRollers.empty()) {
    Object* roller = spareRollers.back().get();
    spareRollers.pop_back();
    if (roller == nullptr) continue;
    roller->set_position(spawn->position());
    roller->set_rotation(spawn->rotation());
    roller->set_active(true);
    return;
  }
  engine().instantiate(*player, spawn->position(), spawn->rotation());
}

void GameManager::game_over_end() {
  if (gameoversoundCount++ == 0) {
    gameOverSound = true;
    if (AudioSource* source = asd.get()) {
      if (sound_on()) {
        source->set_mute(false);
        source->set_clip(levelComplete);
        source->play();
      } else {
        source->set_mute(true);
      }
    }
    gameOverSound = false;
  }
  if (Object* roller = engine().find_with_tag("Player")) pb::destroy(*roller);
  show(hud, false);
  show(settingsMenu, false);
  show(gameOver, true);
  show(gameOverConfetti, true);
  if (CameraFit* fit = framing.get()) fit->set_band(screens::kCompleteBand.lo, screens::kCompleteBand.hi);
  activeScene = engine().active_scene_index();
  activeSceneName = engine().active_scene_name();
}

void GameManager::next_face_end() {
  // The finished face keeps its colour as the house turns it away; its paint pieces go (back to
  // the pool), as would any piece left by other means.
  if (House* h = house(); h != nullptr && !faceRunning) finish_face(h->currentFace);
  if (PaintPool* pool = paintPool.get()) pool->put_all_back();
  engine().find_all_with_tag("Trail", scratch_);
  for (Object* piece : scratch_) pb::destroy(*piece);
  if (Object* roller = engine().find_with_tag("Player")) pb::destroy(*roller);

  House* h = house();
  if (h == nullptr) return;
  if (h->faces == h->currentFace) {
    gameOverCheck = true;
    return;
  }
  if (!faceRunning) ++h->currentFace;
  gameOverCheck = false;
  if (!faceRunning && h->currentFace >= 2 && h->currentFace <= 4) {
    started = false;
    faceRunning = true;
    LockingSystem();
    show_faces_up_to(h->currentFace);
  } else if (h->currentFace > 4) {
    gameOverCheck = true;
  }
}

Routine GameManager::CameraMovePause() {
  camerPos = true;
  co_await seconds(1.0f);
  camerPos = false;
  gameStarted = true;
  set_roller_speed(RollerMotion::kPlaySpeed, false);
}

}  // namespace pb::facade
