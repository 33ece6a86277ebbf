// GameManager: one level's controller, from the start menu through the faces to the next level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::facade {

class CameraFit;
class House;
class PaintPool;

// The level's one sound switch (1 on, 0 off); on until the player first turns it off.
inline constexpr const char* kSoundKey = "Sound";
inline constexpr int kSoundAbsent = 1;

// The frame check starts a NextFace (or, once the last face is reached, a GameOver) in every frame
// in which no cell marker is left; the flags keep the face change and the level-complete sound
// single while those sequences overlap.
class GameManager : public Behaviour {
 public:
  std::vector<Ref<Object>> complete;
  Ref<Object> gameOver;
  Ref<Object> gameOverConfetti;
  Ref<Object> menu;
  Ref<Object> settingsMenu;
  Ref<Text> levelText;
  const Template* player = nullptr;

 private:
  bool playerInstantiate = false;

 public:
  bool gameOverCheck = false;
  bool started = false;
  bool faceRunning = false;
  bool gameStarted = false;

 private:
  int gameoversoundCount = 0;
  bool gameOverSound = false;

 public:
  bool camerPos = false;
  Ref<Object> face1;
  Ref<Object> face2;
  Ref<Object> face3;
  Ref<Object> face4;

 private:
  int activeScene = -1;  // the build index of the scene being played

 public:
  std::string activeSceneName;

 private:
  std::string nextSceneName;

 public:
  Ref<Object> spawnPosition;
  const Template* trail = nullptr;
  Ref<Toggle> soundTog;

 private:
  Ref<AudioSource> asd;

 public:
  std::shared_ptr<const AudioClip> faceComplete;
  std::shared_ptr<const AudioClip> levelComplete;
  Ref<Object> adControl;
  // The controls of play (restart, settings, faces left), shown from the start until the level ends.
  Ref<Object> hud;
  Ref<Text> faceText;
  Ref<PaintPool> paintPool;
  // Rollers for the faces after the first, made with the scene and switched off; used last first.
  std::vector<Ref<Object>> spareRollers;
  // The camera's framing: the house keeps to the part of the screen each panel leaves free.
  Ref<CameraFit> framing;

 private:
  Color color1, color2, color3, color4, color5;
  Color trailColor1, trailColor2, trailColor3, trailColor4, trailColor5;

 public:
  void on_create() override;
  void on_frame() override;
  void on_late_frame() override;

  void GameStart();
  void Next();
  void SettingsPressed();
  void BackPressed();
  void SoundToggle();
  void LockingSystem();
  void FaceCompleteSoundCall();
  // The stored switch as the level's SoundSetting reads it.
  [[nodiscard]] bool sound_on() const;
  void CameraMoveFront();
  void SceneChoose();
  // Plays the level again from its start menu; the level count stays.
  void RestartLevel();

  void InsPlayer();
  // InsPlayer starts a sequence that ends 2 s later, GameOver and NextFace one that ends 0.5 s
  // later (the frame check starts one every frame while no marker is left, so several overlap).
  // They are kept as due times rather than a routine each, so the repeats allocate nothing.
  void GameOver();
  void NextFace();
  Routine CameraMovePause();

  [[nodiscard]] int game_over_sound_count() const { return gameoversoundCount; }
  [[nodiscard]] const std::string& next_scene_name() const { return nextSceneName; }

  // The camera glide's end.
  static constexpr vec3 kCameraFront{0.0f, 15.0f, 0.0f};

 private:
  [[nodiscard]] House* house() const;
  void set_roller_speed(float speed, bool swipe_too);
  void show_level();
  void show_faces_up_to(int face);
  void show_faces_left();
  void finish_face(int face);

  enum class Sequence : std::uint8_t { NextFace, GameOver, InsPlayer };
  struct Pending {
    double due;
    Sequence kind;
  };
  static constexpr double kSequenceWait = 0.5;
  static constexpr double kSpawnWait = 2.0;
  static constexpr float kWallsSinkSeconds = 0.6f;
  void start_sequence(Sequence kind);
  void game_over_end();
  void next_face_end();
  void ins_player_end();

  std::vector<Pending> sequences_;  // by due time
  std::vector<Object*> scratch_;
  int shown_level_ = -1;
  int shown_face_ = -1;
};

}  // namespace pb::facade
