// The cross-promotion module through the ads manager: the interstitial's pacing on replays, the
// rewarded card behind the revive offer, and the banner, in the real "Init" and "Game" scenes.
#include <gtest/gtest.h>

#include <limits>

#include "device/vorlix_ads_manager.h"
#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "games/tower_smash/cross_promo_card.h"
#include "games/tower_smash/tower_smash.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_player_controller.h"
#include "games/tower_smash/vorlix_ui_controller.h"
#include "hub/hub.h"
#include "services/vorlix_game_settings_prefs.h"
#include "services/vorlix_scene_loader.h"
#include "tests/support/test_world.h"

namespace pb::tower {
namespace {

using device::AdvertisingModules;
using device::VorlixAdsManager;

class Ads : public testing::Test {
 protected:
  void SetUp() override {
    Log::set_echo(false);
    VorlixGameController::lastAddsTime = std::numeric_limits<float>::lowest();
    host::install_systems(world.engine(), true);
    world->registry().add_scene("MainGameMenu", [](Engine&) {});
    register_tower_smash(world->registry());
    world->load_scene_now("Init");
    world.advance(1.2);  // the loader's fade hands over to "Game"
  }
  void TearDown() override {
    services::VorlixGameSettingsPrefs::Set(world.engine(), "no_ads", false);
    Log::set_echo(true);
  }
  CrossPromoCard& card() { return *world->find_first<CrossPromoCard>(true); }
  VorlixGameController& game() { return *VorlixGameController::instance; }
  bool shown(const char* path) {
    const Object* o = world->find(path);
    return o != nullptr && o->effective_active();
  }

  test::TestWorld world;
};

TEST_F(Ads, TheGameStartsWithTheModuleLoadedAndItsBannerUp) {
  ASSERT_EQ(world->active_scene_name(), "Game");
  EXPECT_TRUE(VorlixAdsManager::IsModuleActive(AdvertisingModules::CrossPromo));
  EXPECT_TRUE(VorlixAdsManager::IsInterstitialLoaded(AdvertisingModules::CrossPromo));
  EXPECT_TRUE(VorlixAdsManager::IsRewardBasedVideoLoaded(AdvertisingModules::CrossPromo));
  EXPECT_TRUE(card().banner->own_active());
  EXPECT_FALSE(card().showing());
}

TEST_F(Ads, InterstitialClosesAfterThreeSecondsOrOnATap) {
  VorlixAdsManager::ShowInterstitial(AdvertisingModules::CrossPromo);
  ASSERT_TRUE(card().showing());
  EXPECT_FALSE(VorlixAdsManager::IsInterstitialLoaded(AdvertisingModules::CrossPromo)) << "a show uses the ad up";
  EXPECT_NE(card().promoted_game(), 0) << "the card promotes another game of the collection";
  world.advance(2.9);
  EXPECT_TRUE(card().showing());
  world.advance(0.2);
  EXPECT_FALSE(card().showing());
  VorlixAdsManager::RequestInterstitial(AdvertisingModules::CrossPromo);
  VorlixAdsManager::ShowInterstitial(AdvertisingModules::CrossPromo);
  card().Close();
  EXPECT_FALSE(card().showing());
}

TEST_F(Ads, RewardedPaysAfterItsCountdownAndNotWhenClosedEarly) {
  std::vector<bool> paid;
  VorlixAdsManager::ShowRewardBasedVideo(AdvertisingModules::CrossPromo, [&](bool p) { paid.push_back(p); });
  world.advance(4.9);
  EXPECT_TRUE(paid.empty());
  world.advance(0.2);
  EXPECT_EQ(paid, std::vector<bool>{true});
  // Not loaded again yet: the manager neither shows nor calls back.
  VorlixAdsManager::ShowRewardBasedVideo(AdvertisingModules::CrossPromo, [&](bool p) { paid.push_back(p); });
  EXPECT_FALSE(card().showing());
  VorlixAdsManager::RequestRewardBasedVideo(AdvertisingModules::CrossPromo);
  VorlixAdsManager::ShowRewardBasedVideo(AdvertisingModules::CrossPromo, [&](bool p) { paid.push_back(p); });
  world.advance(2.0);
  card().Close();
  EXPECT_EQ(paid, (std::vector<bool>{true, false}));
  world.advance(4.0);
  EXPECT_EQ(paid.size(), 2u) << "a closed card never pays later";
}

TEST_F(Ads, InterstitialOnReplayAtMostOncePerDelay) {
  game().ReplayLevelButton();
  EXPECT_TRUE(card().showing()) << "the first replay of the process attempts one";
  const float first = VorlixGameController::lastAddsTime;
  world.advance(1.0);
  ASSERT_EQ(world->active_scene_name(), "Game");
  EXPECT_TRUE(card().showing()) << "the card stays up while the game reloads under it";
  world.advance(9.0);
  EXPECT_FALSE(card().showing());
  game().ReplayLevelButton();
  EXPECT_FALSE(card().showing()) << "10 s later is inside the 30 s delay";
  EXPECT_EQ(VorlixGameController::lastAddsTime, first);
  world.advance(1.0);
  world.advance(30.0);
  services::VorlixGameSettingsPrefs::Set(world.engine(), "no_ads", true);
  game().ReplayLevelButton();
  EXPECT_FALSE(card().showing());
  EXPECT_EQ(VorlixGameController::lastAddsTime, first) << "with no_ads nothing is attempted";
}

TEST_F(Ads, ReviveIsOfferedFromTenPointsOncePerPlay) {
  struct Case {
    int score;
    bool offered;
  };
  for (const Case c : {Case{9, false}, Case{10, true}}) {
    SCOPED_TRACE(c.score);
    game().score = c.score;
    VorlixGameController::GameOver();
    world.advance(VorlixUIController::BREAK_SECONDS);
    EXPECT_EQ(shown("Canvas/GameOverPanel/ReviveGameOverPanel"), c.offered);
    EXPECT_EQ(shown("Canvas/GameOverPanel/DefaultGameOverPanel"), !c.offered);
  }
  // The offer taken: the rewarded card counts down, then the ball is whole and the panel gone.
  VorlixPlayerController::instance->isEnabled = false;
  game().ReviveAdsButton();
  ASSERT_TRUE(card().showing());
  world.advance(5.2);
  EXPECT_FALSE(shown("Canvas/GameOverPanel"));
  EXPECT_TRUE(VorlixPlayerController::instance->isEnabled);
  EXPECT_TRUE(game().revived);
  world.advance(7.0);
  EXPECT_FALSE(shown("Canvas/GameOverPanel")) << "the stopped countdown never shows the final panel";
  // A second death in the same play goes straight to the final panel.
  VorlixAdsManager::RequestRewardBasedVideo(AdvertisingModules::CrossPromo);
  VorlixGameController::GameOver();
  world.advance(VorlixUIController::BREAK_SECONDS);
  EXPECT_TRUE(shown("Canvas/GameOverPanel/DefaultGameOverPanel"));
}

TEST_F(Ads, ARewardedCardClosedEarlyEndsTheRunOnTheNextFrame) {
  game().score = 12;
  VorlixGameController::GameOver();
  ASSERT_EQ(game().game_over_count(), 1);
  game().ReviveAdsButton();
  card().Close();
  EXPECT_EQ(game().game_over_count(), 1);
  world.step(2);
  EXPECT_EQ(game().game_over_count(), 2);
  EXPECT_FALSE(game().revived);
}

// The rewarded card covers the revive offer: the revive button beneath can no longer be pressed,
// and a tap where it is goes to the card, which goes on to pay once.
TEST_F(Ads, TheRevivePanelBeneathTheRewardedCardTakesNoPress) {
  game().score = 12;
  VorlixGameController::GameOver();
  world.advance(VorlixUIController::BREAK_SECONDS + VorlixUIController::APPEAR_SECONDS + 0.2);
  const Button* revive =
      world->find("Canvas/GameOverPanel/ReviveGameOverPanel/Card/ReviveButton")->get_component<Button>();
  ASSERT_TRUE(revive->can_be_pressed());
  const vec2 at = revive->object().get_component<UiRect>()->screen_rect().center();
  Input& input = *world->system<Input>();
  const auto tap = [&] {
    input.touch_down(1, at);
    world.step();
    input.touch_up(1, at);
    world.step();
  };
  tap();
  ASSERT_TRUE(card().showing()) << "the first tap takes the offer";
  EXPECT_FALSE(revive->can_be_pressed()) << "the card covers it";
  EXPECT_EQ(world->system<UiSystem>()->find_control("ReviveAdsButton").result, UiSystem::Lookup::Hidden);
  VorlixAdsManager::RequestRewardBasedVideo(AdvertisingModules::CrossPromo);  // a second show could start
  world.advance(2.0);
  tap();
  EXPECT_TRUE(card().showing()) << "the rewarded card is not closed by a tap";
  world.advance(3.2);
  EXPECT_FALSE(card().showing());
  EXPECT_TRUE(game().revived) << "the first show paid";
  EXPECT_TRUE(VorlixAdsManager::IsRewardBasedVideoLoaded(AdvertisingModules::CrossPromo))
      << "the tap under the card started no second show";
}

// The interstitial shown by Replay is up while the loader's fade covers the switch: it takes a
// tap at every frame of it, not only once the fade has gone.
TEST_F(Ads, TheReplayCardTakesATapThroughoutTheFade) {
  game().ReplayLevelButton();
  ASSERT_TRUE(card().showing());
  const UiSystem& ui = *world->system<UiSystem>();
  for (int frame = 0; frame < 60; ++frame) {
    world.step();
    ASSERT_EQ(ui.find_control("CloseCrossPromo").result, UiSystem::Lookup::Found) << "frame " << frame;
  }
}

// The back key while the loader's fade still heads for "Game" (after the hub's tower card, Next
// level or Replay): the hub stays, and the next visit has its advertising whole again.
TEST_F(Ads, BackDuringTheFadeIntoTheGameStaysOnTheHub) {
  hub::install_back_default(world->registry());
  services::VorlixGameSettingsPrefs::Set(world.engine(), "no_ads", true);  // no interstitial to take the back key first
  enum class Control { TowerCard, NextLevel, Replay };
  for (const Control control : {Control::TowerCard, Control::NextLevel, Control::Replay}) {
    for (const int frames : {1, 10, 20}) {
      SCOPED_TRACE(testing::Message() << "control " << static_cast<int>(control) << ", back after " << frames);
      world->load_scene("MainGameMenu");
      world.advance(1.0);
      world->load_scene("Init");
      world.step();
      if (control != Control::TowerCard) {
        world.advance(1.2);
        ASSERT_EQ(world->active_scene_name(), "Game");
        if (control == Control::NextLevel) {
          VorlixGameController::WinGame();
        } else {
          VorlixGameController::GameOver();
        }
        game().ReplayLevelButton();
      }
      world.step(frames);
      world->press_back();
      world.advance(2.0);
      EXPECT_EQ(world->active_scene_name(), "MainGameMenu");
      EXPECT_FALSE(shown("SceneLoader/FadePanel")) << "the dropped fade leaves no cover behind";
    }
  }
  world->load_scene("Init");
  world.advance(1.2);
  ASSERT_EQ(world->active_scene_name(), "Game");
  EXPECT_TRUE(card().banner->own_active());
  game().score = 12;
  VorlixGameController::GameOver();
  world.advance(1.0);
  EXPECT_TRUE(shown("Canvas/GameOverPanel/ReviveGameOverPanel")) << "the next visit still offers the revive";
}

// Back on a showing card closes it as its own close does: an interstitial as if it ended, a
// rewarded one before its countdown without the reward. The game stays.
TEST_F(Ads, BackClosesTheCardAndStaysInTheGame) {
  VorlixAdsManager::ShowInterstitial(AdvertisingModules::CrossPromo);
  ASSERT_TRUE(card().showing());
  world->press_back();
  EXPECT_FALSE(card().showing());
  std::vector<bool> paid;
  VorlixAdsManager::ShowRewardBasedVideo(AdvertisingModules::CrossPromo, [&](bool p) { paid.push_back(p); });
  world.advance(2.0);
  world->press_back();
  EXPECT_FALSE(card().showing());
  EXPECT_EQ(paid, std::vector<bool>{false});
  world.advance(1.0);
  EXPECT_EQ(world->active_scene_name(), "Game");
}

TEST_F(Ads, LeavingTheGameTakesTheAdvertisingAlong) {
  world->load_scene("MainGameMenu");
  world.step(2);
  EXPECT_EQ(world->find_first<CrossPromoCard>(true), nullptr);
  EXPECT_EQ(VorlixAdsManager::instance, nullptr);
  if (services::VorlixSceneLoader::instance != nullptr) destroy(services::VorlixSceneLoader::instance->object());
  world.step();
}

}  // namespace
}  // namespace pb::tower
