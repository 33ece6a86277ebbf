// Plays in the real "Game" scene on small levels: the tower, the ball, the ends of a play and the
// faults the game guards against.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "games/tower_smash/level_file.h"
#include "games/tower_smash/templates.h"
#include "games/tower_smash/tower_smash.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_level_controller.h"
#include "games/tower_smash/vorlix_level_database.h"
#include "games/tower_smash/vorlix_mouse_down_zone.h"
#include "games/tower_smash/vorlix_platform.h"
#include "games/tower_smash/vorlix_player_controller.h"
#include "games/tower_smash/vorlix_settings_window.h"
#include "games/tower_smash/vorlix_ui_controller.h"
#include "services/vorlix_scene_loader.h"
#include "services/vorlix_sound_toggle_button.h"
#include "tests/support/test_world.h"

namespace pb::tower {
namespace {

constexpr const char* kSafe = "000000000000";
constexpr const char* kWall = "111111111111";

// One preset whose colours are easy to check: red at the top, blue at the bottom.
std::shared_ptr<VorlixLevelDatabase> database(const std::vector<std::vector<std::string>>& levels) {
  std::string text = "shape ring12 12\npreset P ff0000 0000ff 000000 ffffff\n";
  for (const auto& rings : levels) {
    text += "level 0\n";
    for (const auto& r : rings) text += r + "\n";
  }
  auto db = std::make_shared<VorlixLevelDatabase>();
  std::vector<LevelFileError> errors;
  parse_level_file(text, *db, errors);  // a level without rings is one of the cases played
  for (auto& shape : db->levelPlatformTypes) shape.platformTemplate = nullptr;
  db->Init();
  return db;
}

class Play : public testing::Test {
 protected:
  void SetUp() override {
    Log::set_echo(false);
    host::install_systems(world.engine(), true);
    register_tower_smash(world->registry());
  }
  void TearDown() override { Log::set_echo(true); }

  // Starts "Game" on `db`, at the stored level.
  void start(std::shared_ptr<VorlixLevelDatabase> db) {
    for (auto& shape : db->levelPlatformTypes) {
      shape.platformTemplate = world->registry().find_template("tower/" + shape.name);
    }
    world->registry().replace_scene("Game", [db](Engine& e) {
      build_game(e);
      e.find_first<VorlixGameController>(true)->levelDatabase = db;
    });
    if (services::VorlixSceneLoader::instance == nullptr) {
      // As the app starts: "Init" makes the loader, kept alive, whose fade hands over to "Game".
      world->load_scene_now("Init");
      settle();
    } else {
      world->load_scene_now("Game");
    }
    ASSERT_EQ(world->active_scene_name(), "Game");
    world.step(2);
  }
  // Runs until the loader's fade is over (it takes presses while it covers the screen).
  void settle() {
    const auto* loader = services::VorlixSceneLoader::instance;
    for (int frame = 0; frame < 300; ++frame) {
      const Image* panel = loader != nullptr ? loader->fadePanel.get() : nullptr;
      if (world->active_scene_name() == "Game" && (panel == nullptr || !panel->object().own_active())) return;
      world.step();
    }
  }
  VorlixGameController& game() { return *VorlixGameController::instance; }
  VorlixPlayerController& ball() { return *VorlixPlayerController::instance; }
  VorlixLevelController& tower() { return *world->find_first<VorlixLevelController>(); }
  VorlixUIController& ui() { return *world->find_first<VorlixUIController>(); }
  bool shown(const char* path) {
    const Object* o = world->find(path);
    return o != nullptr && o->effective_active();
  }
  void hold(double seconds) {
    ball().MouseDown();
    world.advance(seconds);
    ball().MouseUp();
  }
  int prefs(const char* key) { return world->prefs().get_int(key, -99); }

  test::TestWorld world;
};

std::vector<std::string> rings(int n, const char* ring = kSafe) { return std::vector<std::string>(n, ring); }

TEST_F(Play, TowerOfTwentyPlacesNineteenThenAddsRingZero) {
  start(database({rings(20)}));
  ASSERT_EQ(tower().PlatformsQueueCount(), 19);
  EXPECT_EQ(tower().NextPlatform()->platformIndex, 19);
  EXPECT_EQ(tower().platformsQueue.back()->platformIndex, 1);
  EXPECT_EQ(tower().lastSpawnedPlatformIndex, 0);
  const VorlixPlatform& top = *tower().NextPlatform();
  EXPECT_FLOAT_EQ(top.object().position().y, 9.5f);
  EXPECT_EQ(top.object().name(), "19");
  EXPECT_FLOAT_EQ(top.pitchValue, 0.95f);
  // Ring colours run from endColor at ring 0 to one step short of startColor at the top.
  MaterialOverrides block;
  top.platformRenderer[0]->get_material_overrides(block);
  const Color c = block.get_color("_Color");
  EXPECT_NEAR(c.r, 0.95f, 1e-5f);
  EXPECT_NEAR(c.b, 0.05f, 1e-5f);
  tower().DestructPlatform(*tower().NextPlatform());
  EXPECT_EQ(tower().PlatformsQueueCount(), 19);
  const VorlixPlatform& zero = *tower().platformsQueue.back();
  EXPECT_EQ(zero.platformIndex, 0);
  zero.platformRenderer[0]->get_material_overrides(block);
  EXPECT_EQ(block.get_color("_Color"), Color::blue());
  EXPECT_EQ(tower().lastSpawnedPlatformIndex, -1);
}

TEST_F(Play, TowerOfFivePlacesEveryRingAndEmptiesToNone) {
  start(database({rings(5)}));
  EXPECT_EQ(tower().PlatformsQueueCount(), 5);
  EXPECT_EQ(tower().lastSpawnedPlatformIndex, -1);
  for (int i = 0; i < 5; ++i) tower().DestructPlatform(*tower().NextPlatform());
  EXPECT_EQ(tower().PlatformsQueueCount(), 0);
  EXPECT_EQ(tower().NextPlatform(), nullptr);
}

// The drawn pillar comes down with the rings: no bare column stands over the play (and the score
// over it) once the top rings are smashed, and none is left when the tower is cleared.
TEST_F(Play, ThePillarEndsJustOverTheHighestRingLeft) {
  start(database({rings(24)}));
  const Object& pillar = *world->find("PillarFrame/Pillar");
  const Object& mesh = *world->find("PillarFrame/Pillar/PillarMesh");
  const float bottom = pillar.local_to_world(vec3(0.0f, -1.0f, 0.0f)).y;
  const auto top_of_mesh = [&] { return mesh.local_to_world(vec3(0.0f, 1.0f, 0.0f)).y; };
  EXPECT_NEAR(top_of_mesh(), pillar.local_to_world(vec3(0.0f, 1.0f, 0.0f)).y, 1e-3f) << "whole at the start";
  int smashed = 0;
  for (const int smashes : {1, 6, 23}) {
    for (; smashed < smashes; ++smashed) tower().DestructPlatform(*tower().NextPlatform());
    const float ring = tower().NextPlatform()->object().position().y;
    EXPECT_NEAR(top_of_mesh(), ring + VorlixLevelController::kPillarOverTopRing, 1e-3f) << smashes << " smashed";
    EXPECT_NEAR(mesh.local_to_world(vec3(0.0f, -1.0f, 0.0f)).y, bottom, 1e-3f) << "its foot stays";
  }
  tower().DestructPlatform(*tower().NextPlatform());
  EXPECT_EQ(tower().PlatformsQueueCount(), 0);
  EXPECT_FALSE(mesh.effective_active()) << "a cleared tower leaves no pillar";
}

TEST_F(Play, ReusedRingIsRestoredBeforeItsNewBytes) {
  start(database({rings(3, "000000000000")}));
  VorlixPlatform& ring = *tower().NextPlatform();
  const vec3 authored = ring.platformParts[0]->local_position();
  tower().DestructPlatform(ring);
  world.advance(1.2);  // the smash tweens run and the ring goes back to the pool
  ASSERT_FALSE(ring.object().own_active());
  EXPECT_NE(ring.platformParts[0]->local_position(), authored);
  EXPECT_FALSE(ring.platformColliders[0]->enabled());
  const std::vector<std::uint8_t> bytes{1, 2, 0};
  ring.Init(7, bytes, Color::green(), 0.5f, VorlixGameController::DefaultPlatformMaterial(),
            VorlixGameController::ObstaclePlatformMaterial());
  EXPECT_EQ(ring.platformParts[0]->local_position(), authored);
  EXPECT_TRUE(ring.platformColliders[0]->enabled());
  EXPECT_EQ(ring.platformParts[0]->tag(), "Obstacle");
  EXPECT_FALSE(ring.platformRenderer[0]->has_material_overrides()) << "an obstacle loses the old tint";
  // Byte 2 leaves the segment as the previous use left it: safe and tinted.
  EXPECT_EQ(ring.platformParts[1]->tag(), "Untagged");
  EXPECT_TRUE(ring.platformRenderer[1]->has_material_overrides());
  EXPECT_EQ(ring.platformRenderer[1]->material(), VorlixGameController::DefaultPlatformMaterial());
}

// The ball's main cases, each on a level of its own.
struct BallCase {
  const char* name;
  std::vector<std::string> level;  // lowest ring first
  bool fireball;
  double hold;
  int smashed;
  bool dead;
  bool won;
};

class BallTable : public Play, public testing::WithParamInterface<BallCase> {};

TEST_P(BallTable, Plays) {
  const BallCase& c = GetParam();
  start(database({c.level}));
  if (c.fireball) ball().isComboReached = true;
  ball().MouseDown();
  world.advance(c.hold);
  ball().MouseUp();
  world.step(2);
  EXPECT_EQ(game().score, c.smashed);
  EXPECT_EQ(game().game_over_count(), c.dead ? 1 : 0);
  EXPECT_EQ(ball().isEnabled, !c.dead && !c.won);
  EXPECT_EQ(shown("Canvas/WinPanel"), c.won);
  world.advance(VorlixUIController::BREAK_SECONDS);
  EXPECT_EQ(shown("Canvas/GameOverPanel"), c.dead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BallTable,
    testing::Values(BallCase{"ObstacleAtOnceDiesWithNothingSmashed", {kSafe, kWall}, false, 0.5, 0, true, false},
                    // One safe ring, then a wall: released 0.06 s after landing on it, inside 0.1 s.
                    BallCase{"ReleaseInsideTheGraceSurvives", {kWall, kSafe, kSafe}, false, 0.12, 2, false, false},
                    BallCase{"HoldingPastTheGraceDies", {kWall, kSafe, kSafe}, false, 0.5, 2, true, false},
                    BallCase{"FireballSmashesObstaclesAndScores", {kWall, kSafe, kWall}, true, 1.0, 3, false, true},
                    BallCase{"LastRingWins", {kSafe, kSafe, kSafe}, false, 1.0, 3, false, true}),
    [](const testing::TestParamInfo<BallCase>& i) { return std::string(i.param.name); });

TEST_F(Play, WinHappensInTheStepOfTheLastSmash) {
  start(database({rings(2)}));
  bool won_with_last = false;
  ball().onPlayerDestructPlatform.subscribe([&](VorlixPlatform&) {
    // The event comes before the win check; the win itself follows in the same call.
    won_with_last = tower().PlatformsQueueCount() == 0;
  });
  ball().MouseDown();
  for (int i = 0; i < 60 && ball().isEnabled; ++i) world.step();
  EXPECT_TRUE(won_with_last);
  EXPECT_FALSE(ball().isEnabled);
  EXPECT_TRUE(shown("Canvas/WinPanel"));
  EXPECT_EQ(prefs("lastLevel"), 1);
  EXPECT_EQ(prefs("playerScore"), 2);
}

TEST_F(Play, PressesAfterTheEndReachNothing) {
  // Fault: a press after the win, or on a level with no rings, looped for ever.
  start(database({rings(1)}));
  hold(0.5);
  ASSERT_TRUE(shown("Canvas/WinPanel"));
  ball().MouseDown();
  world.step(10);
  ball().MouseUp();
  EXPECT_EQ(game().score, 1);
  // A level without rings: the routine finds nothing and ends.
  world->prefs().set_int("lastLevel", 1);
  start(database({rings(1), {}}));
  const int carried = game().score;
  ball().MouseDown();
  world.step(10);
  EXPECT_EQ(game().score, carried);
  EXPECT_EQ(game().game_over_count(), 0);
}

TEST_F(Play, BrokenBallTakesNoPressUntilRevived) {
  start(database({{kSafe, kSafe, kWall}}));
  hold(0.2);
  ASSERT_EQ(game().game_over_count(), 1);
  ball().MouseDown();  // over the wall again: without the guard this was a second game over
  world.step(10);
  ball().MouseUp();
  EXPECT_EQ(game().game_over_count(), 1);
  ball().Revive();
  EXPECT_FALSE(shown("Canvas/GameOverPanel"));
  EXPECT_TRUE(game().revived);
  hold(0.2);
  EXPECT_EQ(game().game_over_count(), 2) << "revived, the ball plays (and dies) again";
}

TEST_F(Play, QuickReleaseAndPressEndTheRunOnce) {
  start(database({{kWall, kSafe, kSafe, kSafe}}));
  ball().MouseDown();
  world.step(1);
  ball().MouseUp();
  ball().MouseDown();
  world.advance(0.6);
  EXPECT_EQ(game().game_over_count(), 1);
}

TEST_F(Play, OldReviveCountdownNeverShowsTheFinalPanelOverARevivedBall) {
  start(database({rings(3)}));
  ui().ShowGameOverPanel(true);
  world.advance(2.0);
  ui().ShowGameOverPanel(true);  // a video that did not pay out offers the revive again
  world.advance(1.0);
  ball().Revive();
  ui().DisableReviveCountdown();
  world.advance(7.0);
  EXPECT_FALSE(shown("Canvas/GameOverPanel"));
}

TEST_F(Play, ReviveOfferTurnsIntoTheCountedUpResult) {
  world->prefs().set_int("playerScore", 12);
  start(database({rings(3)}));
  ui().ShowGameOverPanel(true);
  world.advance(2.1);
  EXPECT_TRUE(shown("Canvas/GameOverPanel/ReviveGameOverPanel/Card/SkipReviveButton"));
  world.advance(4.1);
  EXPECT_FALSE(shown("Canvas/GameOverPanel/ReviveGameOverPanel"));
  ASSERT_TRUE(shown("Canvas/GameOverPanel/DefaultGameOverPanel"));
  world.advance(1.2);
  EXPECT_EQ(ui().resultScoreText->text(), "12");
}

TEST_F(Play, StoredProgress) {
  // Fresh install: level 0, shown as 1, score and best 0.
  start(database({rings(1), rings(1)}));
  EXPECT_EQ(game().currentLevelIndex, 0);
  EXPECT_EQ(ui().currentLevelText->text(), "1");
  EXPECT_EQ(game().score + game().bestScore, 0);
  hold(0.5);
  EXPECT_EQ(prefs("lastLevel"), 1);
  EXPECT_EQ(prefs("playerScore"), 1);
  start(database({rings(1), rings(1)}));
  EXPECT_EQ(game().score, 1);
  hold(0.5);
  EXPECT_EQ(prefs("lastLevel"), 2);
  // Past the last level play starts again at level 0; a negative number is treated the same.
  for (int stored : {2, -3}) {
    world->prefs().set_int("lastLevel", stored);
    start(database({rings(1), {kSafe, kWall}}));
    EXPECT_EQ(game().currentLevelIndex, 0);
    EXPECT_EQ(prefs("lastLevel"), 0);
  }
  // A game over keeps the best and zeroes the carried score.
  world->prefs().set_int("lastLevel", 1);
  world->prefs().set_int("playerScore", 7);
  start(database({rings(1), {kWall, kSafe}}));
  hold(0.3);
  EXPECT_EQ(prefs("playerBestScore"), 8);
  EXPECT_EQ(prefs("playerScore"), 0);
}

// The probe under the ball against one obstacle segment, as the tower turns a full circle in
// quarter degrees, at rest and squashed: it finds the obstacle exactly while the ball is over the
// drawn sector (the segment k covers k to k + 1 sweeps, counted from +X towards +Z), within 1°.
TEST_F(Play, TheHitFollowsTheDrawnSectorAtRestAndSquashed) {
  for (const int segments : kRingShapes) {
    for (const float squash : {1.0f, VorlixPlatform::SCALE_POSITION.x}) {
      SCOPED_TRACE(testing::Message() << segments << " segments, squash " << squash);
      std::string ring(static_cast<std::size_t>(segments), '0');
      ring[0] = '1';
      auto db = std::make_shared<VorlixLevelDatabase>();
      std::vector<LevelFileError> errors;
      parse_level_file("shape ring" + std::to_string(segments) + " " + std::to_string(segments) +
                           "\npreset P ff0000 0000ff 000000 ffffff\nlevel 0\n" + ring + "\n",
                       *db, errors);
      ASSERT_TRUE(errors.empty());
      db->Init();
      start(db);
      VorlixPlatform* platform = tower().NextPlatform();
      ASSERT_NE(platform, nullptr);
      Object& container = *world->find("Tower");
      platform->object().set_local_scale(vec3(squash, 1.0f, squash));
      const float sweep = 360.0f / static_cast<float>(segments);
      float worst = 0.0f;  // the deepest miss, in degrees from the sector's nearer edge
      int hits = 0;
      for (int step = 0; step < 360 * 4; ++step) {
        container.set_angles(vec3(0.0f, 0.25f * static_cast<float>(step), 0.0f));
        const vec3 local = platform->object().world_to_local(ball().playerTransform->position());
        const float a = std::fmod(glm::degrees(std::atan2(local.z, local.x)) + 360.0f, 360.0f);
        const float into = a <= sweep ? std::min(a, sweep - a) : -std::min(a - sweep, 360.0f - a);
        const bool hit = ball().CheckPlatformGround(*platform);
        hits += hit ? 1 : 0;
        if (hit != (into > 0.0f)) worst = std::max(worst, std::abs(into));
      }
      EXPECT_LE(worst, 1.0f);
      EXPECT_GT(hits, 0);
    }
  }
}

// The settings card at each phone size: every control inside the card with a gap to the card's
// edge and to every other control, and big enough for a finger at the smallest size.
TEST_F(Play, SettingsControlsKeepTheirGapsAtEverySize) {
  start(database({rings(3)}));
  world->find_first<VorlixSettingsWindow>()->SetState(true);
  UiSystem& ui = *world->system<UiSystem>();
  for (const vec2 size : {vec2(540.0f, 960.0f), vec2(720.0f, 1560.0f), vec2(768.0f, 1024.0f)}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    ui.set_screen_size(size);
    world.step();
    const Rect card = world->find("Canvas/SettingsWindow/Card")->get_component<UiRect>()->screen_rect();
    std::vector<std::pair<std::string, Rect>> controls;
    for (const char* name : {"MusicToggle", "SoundToggle", "VibrationToggle", "BackToHomeButton", "CloseButton"}) {
      const Object* o = world->find(std::string("Canvas/SettingsWindow/Card/") + name);
      ASSERT_NE(o, nullptr) << name;
      controls.emplace_back(name, o->get_component<UiRect>()->screen_rect());
    }
    constexpr float kGap = 8.0f;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const auto& [name, r] = controls[i];
      EXPECT_GE(r.x - card.x, kGap) << name;
      EXPECT_GE(r.y - card.y, kGap) << name;
      EXPECT_GE(card.x + card.w - (r.x + r.w), kGap) << name;
      EXPECT_GE(card.y + card.h - (r.y + r.h), kGap) << name;
      if (size.x == 540.0f) {
        EXPECT_GE(std::min(r.w, r.h), 44.0f) << name << " is too small a target";
      }
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Rect& q = controls[j].second;
        const float apart = std::max({q.x - (r.x + r.w), r.x - (q.x + q.w), q.y - (r.y + r.h), r.y - (q.y + q.h)});
        EXPECT_GE(apart, kGap) << name << " and " << controls[j].first;
      }
    }
    // The gear that opens the window stays clear of the next-level badge beside it.
    const Rect gear = world->find("Canvas/SettingsButton")->get_component<UiRect>()->screen_rect();
    const Rect badge = world->find("Canvas/LevelBar/NextLevel")->get_component<UiRect>()->screen_rect();
    EXPECT_GE(std::max({badge.x - (gear.x + gear.w), gear.x - (badge.x + badge.w), badge.y - (gear.y + gear.h),
                        gear.y - (badge.y + badge.h)}),
              kGap);
  }
}

// A death: the break plays uncovered, then the panel grows in and takes no press until it has, so
// the finger still on the glass from the play cannot press Replay. A win's Next waits the same.
TEST_F(Play, PanelsWaitForTheBreakAndTakePressesOnceTheyHaveAppeared) {
  start(database({{kSafe, kWall}}));
  ball().MouseDown();
  for (int i = 0; i < 60 && game().game_over_count() == 0; ++i) world.step();
  ball().MouseUp();
  ASSERT_EQ(game().game_over_count(), 1);
  EXPECT_TRUE(shown("BrokenBall")) << "the break plays";
  world.advance(VorlixUIController::BREAK_SECONDS - 0.1);
  EXPECT_FALSE(shown("Canvas/GameOverPanel")) << "nothing covers the break yet";
  world.advance(0.25);  // the death's hit-stop holds scaled time for a moment too
  ASSERT_TRUE(shown("Canvas/GameOverPanel/DefaultGameOverPanel"));
  const Button* replay =
      world->find("Canvas/GameOverPanel/DefaultGameOverPanel/Card/ReplayButton")->get_component<Button>();
  EXPECT_FALSE(replay->can_be_pressed()) << "the panel is still appearing";
  world.advance(VorlixUIController::APPEAR_SECONDS);
  EXPECT_TRUE(replay->can_be_pressed());

  world->prefs().set_int("lastLevel", 0);
  start(database({rings(2)}));
  ball().MouseDown();
  for (int i = 0; i < 120 && !shown("Canvas/WinPanel"); ++i) world.step();
  ball().MouseUp();
  ASSERT_TRUE(shown("Canvas/WinPanel"));
  EXPECT_TRUE(shown("Canvas/WinPanel/Confetti")) << "the confetti flies in front of the shade";
  const Button* next = world->find("Canvas/WinPanel/Card/NextButton")->get_component<Button>();
  world.advance(0.2);
  EXPECT_FALSE(next->can_be_pressed());
  world.advance(0.2);
  EXPECT_TRUE(next->can_be_pressed());
  world.advance(3.0);
  EXPECT_FALSE(shown("Canvas/WinPanel/Confetti")) << "and is gone after its flight";
}

// The settings' sound switch governs the interface's click as well as the effects (the click
// sounded on with sound off), and the stored choice holds in the next play.
TEST_F(Play, TheSoundSwitchSilencesTheClickToo) {
  start(database({rings(3)}));
  // The switch as a player reaches it: in the opened settings window.
  auto toggle = [this] {
    world->find_first<VorlixSettingsWindow>()->SetState(true);
    world.step();
    return world->find_first<services::VorlixSoundToggleButton>();
  };
  auto click = [this] { return world->system<UiSystem>()->click_volume(); };
  ASSERT_NE(toggle(), nullptr);
  EXPECT_GT(click(), 0.0f);
  toggle()->SwitchState();
  world.step();
  EXPECT_EQ(click(), 0.0f);
  start(database({rings(3)}));
  EXPECT_EQ(click(), 0.0f) << "off lasts into the next play";
  toggle()->SwitchState();
  world.step();
  EXPECT_GT(click(), 0.0f);
}

// Off a phone no share sheet shows; a short note says the link went to the clipboard, then goes.
TEST_F(Play, ShareSaysWhatItDidOnTheDesktop) {
  start(database({rings(2)}));
  ui().ShareButton();
  world.step(2);
  ASSERT_TRUE(shown("Canvas/Toast"));
  EXPECT_EQ(ui().toastText->text(), "Link copied");
  world.advance(VorlixUIController::TOAST_SECONDS + 0.1);
  EXPECT_FALSE(shown("Canvas/Toast"));
}

// A score stored near the int's limit: a win adds its rings and stops at the limit, never wrapping.
TEST_F(Play, AHugeStoredScoreStopsAtTheLimit) {
  for (const int stored : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(stored);
    world->prefs().set_int("lastLevel", 0);
    world->prefs().set_int("playerScore", stored);
    start(database({rings(3)}));
    hold(1.0);
    ASSERT_EQ(prefs("lastLevel"), 1) << "the level was won";
    EXPECT_EQ(game().score, std::numeric_limits<int>::max());
    EXPECT_EQ(prefs("playerScore"), std::numeric_limits<int>::max());
  }
}

// Touches through the real input: outside the card the shade closes the window and the ball stays
// put; on the card's own face nothing happens.
TEST_F(Play, ATouchOutsideTheSettingsCardClosesItWithoutASmash) {
  start(database({rings(3)}));
  auto* settings = world->find_first<VorlixSettingsWindow>();
  Input& in = *world->system<Input>();
  const vec2 screen = world->system<UiSystem>()->screen_size();
  auto touch = [&](vec2 at) {
    in.touch_down(0, at * screen);
    world.step();
    in.touch_up(0, at * screen);
    world.step();
  };
  settings->SetState(true);
  world.step();
  touch({0.5f, 0.32f});  // the card's title, y from the top
  EXPECT_TRUE(settings->IsOpened()) << "the card's face is not outside";
  for (const vec2 outside : {vec2(0.5f, 0.9f), vec2(0.03f, 0.5f), vec2(0.5f, 0.2f)}) {
    SCOPED_TRACE(testing::Message() << outside.x << "," << outside.y);
    settings->SetState(true);
    world.step();
    touch(outside);
    EXPECT_FALSE(settings->IsOpened());
    EXPECT_FALSE(ball().IsGameStarted()) << "the touch that closes the window starts no smash";
    EXPECT_FALSE(ball().mouseDown);
  }
}

TEST_F(Play, FirstTouchWithTheSettingsOpenOnlyClosesThem) {
  start(database({rings(3)}));
  auto* zone = world->find_first<VorlixMouseDownZone>();
  auto* settings = world->find_first<VorlixSettingsWindow>();
  ASSERT_NE(zone, nullptr);
  settings->SetState(true);
  zone->on_pointer_down({});
  zone->on_pointer_up({});
  EXPECT_FALSE(settings->IsOpened());
  EXPECT_FALSE(ball().IsGameStarted());
  zone->on_pointer_down({});
  EXPECT_TRUE(ball().IsGameStarted());
  EXPECT_TRUE(ball().mouseDown);
}

// The shipped third level, played by a careful player: press when the ring under the ball is safe,
// let go as soon as a smash leaves an obstacle under it. The fireball must come within reach.
TEST_F(Play, CarefulPlayReachesTheFireballOnTheThirdLevel) {
  world->prefs().set_int("lastLevel", 2);
  start(VorlixLevelDatabase::shipped(world.engine()));
  ASSERT_EQ(game().currentLevelIndex, 2);
  VorlixPlayerController& b = ball();
  b.onPlayerDestructPlatform.subscribe([&b, this](VorlixPlatform&) {
    if (VorlixPlatform* next = tower().NextPlatform(); next != nullptr && b.CheckPlatformGround(*next)) b.MouseUp();
  });
  bool reached = false;
  for (int frame = 0; frame < 60 * 40 && b.isEnabled; ++frame) {
    VorlixPlatform* next = tower().NextPlatform();
    if (!b.mouseDown && next != nullptr && !b.CheckPlatformGround(*next)) b.MouseDown();
    world.step();
    reached = reached || b.isComboReached;
  }
  EXPECT_EQ(game().game_over_count(), 0) << "the careful player never dies";
  EXPECT_TRUE(reached);
}

}  // namespace
}  // namespace pb::tower
