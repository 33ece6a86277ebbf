// The screens around play: privacy notice, back key and exit dialog, settings switches, shop.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "games/wheel_shooting/color_cards_script.h"
#include "games/wheel_shooting/setting_script.h"
#include "tests/games/wheel_shooting/wheel_fixture.h"

namespace pb::wheel::test {
namespace {

// Drives the menu, settings and shop scripts in a real game scene and checks what the player would
// notice: which panels are active, the time scale, sound levels, colours and the stored
// preferences. A test calls load() to run against the store as it stands, or start() to begin
// play, often with stored values of its own. It then calls the scripts' handlers or presses the
// back key. Store writes are checked at once, while displays that follow the store get a frame
// through world.step() first.
class Menus : public WheelGame {};

TEST_F(Menus, ThePrivacyNoticeShowsOnTheFirstRunOnly) {
  load();
  EXPECT_TRUE(menu->Privacydial->own_active());
  EXPECT_EQ(pref("p12"), 1);
  EXPECT_EQ(pref("music"), 1);
  menu->ClosePrivacy();
  EXPECT_FALSE(menu->Privacydial->own_active());
  // Stores a value that differs from the first run's default of 1, so a second load that wrote the
  // defaults again would show up in the last check.
  world->prefs().set_int("music", 0);
  load();
  EXPECT_FALSE(menu->Privacydial->own_active());
  EXPECT_EQ(pref("music"), 0) << "a later run keeps the player's music choice";
}

TEST_F(Menus, BackOpensTheExitDialogOnceAndCancelLetsItOpenAgain) {
  start();
  LogCapture log;
  world->press_back();
  world->press_back();
  EXPECT_TRUE(menu->ExitDial->own_active());
  EXPECT_EQ(menu->ExitDial.get(), round->GameExitPanel.get()) << "one exit panel, whoever hears the key";
  EXPECT_EQ(menu->ExitDial->index_in_parent() + 1, menu->ExitDial->parent()->child_count())
      << "drawn over every other panel, the privacy notice too";
  EXPECT_EQ(log.count_containing("EXITT"), 1u);
  EXPECT_EQ(world->active_scene_name(), kGameScene) << "the key never went home";
  menu->CancleExit();
  EXPECT_FALSE(menu->ExitDial->own_active());
  world->press_back();
  EXPECT_TRUE(menu->ExitDial->own_active());
  // The capture spans the whole test, so the count is one line for the first opening and one for
  // the reopening. The extra press on the open dialog added none.
  EXPECT_EQ(log.count_containing("EXITT"), 2u);
  menu->ExitClciked();
  EXPECT_TRUE(world->quit_requested());
}

TEST_F(Menus, PauseFreezesTheGameAndTheMenuReloadsTheScene) {
  start();
  menu->PauseCliced();
  world.step();
  EXPECT_EQ(world->time().time_scale(), 0.0f);
  EXPECT_TRUE(menu->pausePanel->own_active());
  world->press_back();
  EXPECT_EQ(world->time().time_scale(), 1.0f) << "back closes the pause panel first";
  EXPECT_FALSE(menu->pausePanel->own_active());
  EXPECT_FALSE(menu->ExitDial->own_active());
  // Pauses again so that the scene is left with time stopped. The scale is read through the world,
  // not the menu, and a 0 left behind would freeze the fresh scene.
  menu->PauseCliced();
  // Keeps a handle to the old menu across the reload. It tests false once that object is gone,
  // which tells a rebuilt scene from one merely reset.
  const Ref<MainMenuScript> old(menu);
  menu->QuitPauseDial();
  world.step();
  EXPECT_EQ(world->time().time_scale(), 1.0f);
  EXPECT_FALSE(old) << "a fresh scene";
  EXPECT_NE(world->find_first<MainMenuScript>(), nullptr);
}

TEST_F(Menus, GoingHomeFromThePausePanelLeavesTimeRunning) {
  world->registry().add_scene("MainGameMenu", [](Engine& e) { e.create_object("Hub"); });
  start();
  menu->PauseCliced();
  world.step();
  Object* home = menu->pausePanel->find_child("Card/BackToHomeButton");
  ASSERT_NE(home, nullptr);
  // Clicks the button itself instead of calling a handler, so the wiring from button to script is
  // tested as well.
  home->get_component<Button>()->click();
  world.step(2);
  EXPECT_EQ(world->active_scene_name(), "MainGameMenu");
  EXPECT_EQ(world->time().time_scale(), 1.0f);
}

TEST_F(Menus, TheSwitchesShowTheStoredValuesAndFlipThem) {
  // Music starts on and sound off, so both positions of a switch are seen before anything is
  // flipped.
  start({{"music", 1}, {"sound", 0}});
  Object* settings = nullptr;
  for (Object* o : world->roots()) {
    if (o->name() == "Canvas") settings = o->find_child("SettingsPanel");
  }
  ASSERT_NE(settings, nullptr);
  settings->set_active(true);
  world.step();
  SettingScript& s = *settings->get_component<SettingScript>();
  Animator& music = *s.musicPointer->get_component<Animator>();
  Animator& sound = *s.soundPointer->get_component<Animator>();
  // The animator flag "right" stands for on and "left" for off.
  EXPECT_TRUE(music.get_bool("right"));
  EXPECT_FALSE(music.get_bool("left"));
  EXPECT_FALSE(sound.get_bool("right"));
  EXPECT_EQ(s.gameplaySound->volume(), 0.7f);
  // The tracks take the side's colour, whatever graphic draws them.
  world.step();
  const auto track_colour = [](const Ref<Object>& track) { return track->get_component<Graphic>()->color; };
  EXPECT_EQ(track_colour(s.musicPointer), SwitchKnob::kTrackOn);
  EXPECT_EQ(track_colour(s.soundPointer), SwitchKnob::kTrackOff);
  s.MusicChange();
  EXPECT_EQ(pref("music"), 0);
  EXPECT_EQ(s.gameplaySound->volume(), 0.0f);
  EXPECT_TRUE(music.get_bool("left"));
  // The preference, volume and animator flag change within the call, but the track's colour is
  // read a frame later.
  world.step();
  EXPECT_EQ(track_colour(s.musicPointer), SwitchKnob::kTrackOff);
  s.MusicChange();
  EXPECT_EQ(pref("music"), 1);
  // Switching music back on gives 0.5, not the 0.7 found when the panel opened, so the two levels
  // are checked apart.
  EXPECT_EQ(s.gameplaySound->volume(), 0.5f);
  EXPECT_TRUE(s.gameplaySound->is_playing()) << "music switched on plays again";
  s.SoundChange();
  EXPECT_EQ(pref("sound"), 1);
  EXPECT_TRUE(sound.get_bool("right"));
  world.step();
  EXPECT_EQ(track_colour(s.soundPointer), SwitchKnob::kTrackOn);
  EXPECT_EQ(track_colour(s.musicPointer), SwitchKnob::kTrackOn);
}

// The "sound" setting governs every effect and the interface's click, from the scene's start and
// at once when the switch changes it.
TEST_F(Menus, SoundOffSilencesEveryEffectAndTheClick) {
  start({{"sound", 0}});
  world.step();
  UiSystem& ui = *world->system<UiSystem>();
  const auto muted = [&](const char* name) { return world->find(name)->get_component<AudioSource>()->mute(); };
  EXPECT_EQ(ui.click_volume(), 0.0f);
  for (const char* name : {"hitSound", "shotSound", "completeSound", "gamefailSound"}) EXPECT_TRUE(muted(name)) << name;
  EXPECT_FALSE(muted("gameplaySound")) << "the music has its own switch";
  // Writes the store directly, without the settings panel: the mute flags and click volume must
  // follow the stored value by the next frame.
  world->prefs().set_int("sound", 1);
  world.step();
  EXPECT_GT(ui.click_volume(), 0.0f);
  EXPECT_FALSE(muted("hitSound"));
}

// The first two fields are stored before the purchase, the other three are expected after it.
// Tries start at 3 in each case, so 4 means a card was bought.
struct ShopCase {
  int gems;
  int cards;
  int gems_after;
  int cards_after;
  int tries_after;
};

class Shop : public WheelGame, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(Shop, ACardCostsAHundredGemsAndGivesSixtyBack) {
  const ShopCase c = GetParam();
  start({{"Gems", c.gems}, {"ColorCodes", c.cards}, {"SlowTries", 3}});
  // The argument true lets the search reach the shop while its object is inactive; it is switched
  // on just below.
  ColorCardsScript* shop = world->find_first<ColorCardsScript>(true);
  ASSERT_NE(shop, nullptr);
  shop->object().set_active(true);
  world.step();
  shop->BuyClicked();
  EXPECT_EQ(pref("Gems"), c.gems_after);
  EXPECT_EQ(pref("ColorCodes"), c.cards_after);
  EXPECT_EQ(pref("SlowTries"), c.tries_after);
  // The shop's counter follows the store at the next frame, the game screen's once it shows.
  world.step();
  EXPECT_EQ(shop->gemsText->text(), std::to_string(c.gems_after));
  menu->StartPlaying();
  world.step();
  EXPECT_EQ(round->GemsText->text(), std::to_string(c.gems_after));
  EXPECT_EQ(round->TriesText->text(), std::to_string(c.tries_after));
  EXPECT_EQ(shop->gemsText->text(), std::to_string(c.gems_after));
  for (int i = 0; i < kColorListCount; ++i) {
    // Cards open in order from 0. With 2 cards owned, buttons 0 and 1 respond and the padlocks
    // begin at card 2.
    EXPECT_EQ(shop->card_button(i)->interactable, i < c.cards_after) << "card " << i;
    EXPECT_EQ(shop->padlock(i)->object().own_active(), i >= c.cards_after) << "padlock " << i;
  }
}

// A purchase needs the full 100 gems although it costs 40 net: 100 - 100 + 60 = 60, and 340
// becomes 300. So 99 gems buy nothing, and neither do 500 once 9 cards are owned.
INSTANTIATE_TEST_SUITE_P(Purchases, Shop,
                         ::testing::Values(ShopCase{100, 1, 60, 2, 4}, ShopCase{99, 1, 99, 1, 3},
                                           ShopCase{500, 9, 500, 9, 3}, ShopCase{340, 8, 300, 9, 4}),
                         [](const auto& p) {
                           return std::to_string(p.param.gems) + "Gems" + std::to_string(p.param.cards) + "Cards";
                         });

TEST_F(Menus, ChoosingACardChangesTheListForTheNextWheel) {
  start({{"ColorCodes", 3}});
  ColorCardsScript* shop = world->find_first<ColorCardsScript>(true);
  shop->object().set_active(true);
  world.step();
  const Color before = BallScript::oneColor;
  shop->SelectColorCard(2);
  EXPECT_EQ(pref("ColorSelect"), 2);
  EXPECT_TRUE(shop->HoverEffect[2]->own_active());
  EXPECT_FALSE(shop->HoverEffect[0]->own_active());
  // Card numbers count from 0 and the list names from 1, so card 2 selects Color3.
  EXPECT_EQ(ColorScript::ColorArray, world->find_first<ColorScript>()->Color3);
  // This has to be read before UpdateColors(). No ball has been shot yet, and that call would give
  // the current wheel the new colour, as the next test shows.
  EXPECT_EQ(BallScript::oneColor, before) << "the wheel in play keeps its colour";
  round->UpdateColors();
  EXPECT_EQ(round->changing_colors(), world->find_first<ColorScript>()->Color3);
}

// A card chosen before the wheel's first ball shows on that very wheel: its colour, its obstacles
// and the balls left; once a ball is shot the wheel keeps its colour to its end.
TEST_F(Menus, AChosenCardShowsOnTheWheelNotYetShotAt) {
  // Level 7 opens on wheel 1 with an obstacle already painted, which gives the test something to
  // see recoloured.
  start({{"ColorCodes", 3}, {"C_Level", 7}});
  const ColorScript& colours = *world->find_first<ColorScript>();
  ASSERT_EQ(BallScript::oneColor, colours.Color1[0]);
  Object* obstacle = nullptr;
  for (int i = 0; i < kSegments && obstacle == nullptr; ++i) {
    if (segment(1, i).has_tag(kPaintedTag)) obstacle = &segment(1, i);
  }
  ASSERT_NE(obstacle, nullptr) << "level 7's first wheel carries an obstacle";
  ColorCardsScript* shop = world->find_first<ColorCardsScript>(true);
  shop->SelectColorCard(2);
  round->UpdateColors();
  const Color chosen = colours.Color3[0];
  EXPECT_EQ(BallScript::oneColor, chosen) << "the first wheel takes colour 0 of the new list";
  EXPECT_EQ(drawn(*obstacle), chosen);
  EXPECT_EQ(drawn(*world->find("Dummyball")), chosen);
  EXPECT_EQ(round->balls[0]->color, chosen);

  // One shot is enough, and no frame passes afterwards: the wheel counts as shot at from the call
  // itself, before the ball can land.
  round->HitBall();
  shop->SelectColorCard(1);
  round->UpdateColors();
  EXPECT_EQ(BallScript::oneColor, chosen) << "a wheel with a ball shot at it keeps its colour";
  EXPECT_EQ(round->changing_colors(), colours.Color2) << "the next wheel takes the new list";
}

// The shop opens on the card in use: highlighted at the first opening and at every later one,
// whatever was highlighted when it closed.
TEST_F(Menus, TheShopOpensWithTheCardInUseHighlighted) {
  start({{"ColorCodes", 3}, {"ColorSelect", 1}});
  ColorCardsScript* shop = world->find_first<ColorCardsScript>(true);
  shop->object().set_active(true);
  world.step();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shop->HoverEffect[static_cast<std::size_t>(i)]->own_active(), i == 1) << i;
  // Clears the highlight and changes the stored card while the shop is closed, so the right
  // highlight on reopening can come only from the store.
  shop->HideAllHovers();
  shop->object().set_active(false);
  world->prefs().set_int("ColorSelect", 2);
  shop->object().set_active(true);
  // Checked with no frame in between: switching the object on must set the highlight by itself.
  EXPECT_TRUE(shop->HoverEffect[2]->own_active());
  EXPECT_FALSE(shop->HoverEffect[1]->own_active());
}

TEST_F(Menus, AStoredListNumberOutOfRangeFallsBackToTheFirstList) {
  start({{"ColorSelect", 42}});
  ColorScript& colours = *world->find_first<ColorScript>();
  EXPECT_EQ(ColorScript::ColorArray, colours.Color1);
  EXPECT_EQ(BallScript::oneColor, colours.Color1[0]);
  // With a list in use, a bad number keeps it.
  world->prefs().set_int("ColorSelect", 4);
  // Puts list 4, which is Color5, in use first. The later 9 is then refused and Color5 stays,
  // whereas 42 at the start had no earlier choice to keep and gave Color1.
  colours.ChangeColorFun();
  world->prefs().set_int("ColorSelect", 9);
  colours.ChangeColorFun();
  EXPECT_EQ(ColorScript::ColorArray, colours.Color5);
}

}  // namespace
}  // namespace pb::wheel::test
