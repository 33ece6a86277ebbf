// The ads manager's routing by kind, its single instance, the consent screen and the example panel.
#include <gtest/gtest.h>

#include "device/vorlix_ads_manager.h"
#include "device/vorlix_ads_manager_example_script.h"
#include "device/vorlix_gdpr_controller.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/gui.h"
#include "tests/support/test_world.h"

namespace pb::device {
namespace {

// A module that records what it was asked and answers "loaded" as told.
class RecordingModule final : public AdvertisingHandler {
 public:
  explicit RecordingModule(AdvertisingModules kind) : AdvertisingHandler(kind) {}
  std::vector<std::string> calls;
  // The request methods only write their name down and leave this flag alone, so a test flips it
  // by hand to play the part of an ad that has finished loading.
  bool interstitialLoaded = false;
  bool videoLoaded = false;
  bool reward = true;

  void Init(std::shared_ptr<const VorlixAdsData> s) override {
    adsSettings = std::move(s);
    calls.push_back("Init");
  }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void DestroyBanner() override { calls.push_back("DestroyBanner"); }
  void RequestInterstitial() override { calls.push_back("RequestInterstitial"); }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  bool IsInterstitialLoaded() override { return interstitialLoaded; }
  void RequestRewardedVideo() override { calls.push_back("RequestRewardedVideo"); }
  // The callback runs before this call returns, so a test can read the reward on its next line
  // without stepping the world.
  void ShowRewardedVideo(RewardedVideoCallback cb) override {
    calls.push_back("ShowRewardedVideo");
    cb(reward);
  }
  bool IsRewardedVideoLoaded() override { return videoLoaded; }
};

// Each test lets make() put managers into a scene and then steps the world once, because the
// checks look at the state the manager reaches after its start. ConsentTest builds on the same
// world and settings.
class AdsTest : public testing::Test {
 protected:
  void SetUp() override { Log::set_echo(false); }
  void TearDown() override {
    Log::set_echo(true);
    // ConsentTest installs a browser in Platform, which outlives the fixture. Without the reset it
    // would still be there for the next test.
    Platform::reset();
  }
  // Settings and modules are filled in after add_component, while the scene is being built, and
  // the manager picks them up later, when it starts. The returned pointer belongs to the scene, so
  // it must not be used once another scene has been loaded.
  VorlixAdsManager* make(Engine& e, std::vector<std::shared_ptr<AdvertisingHandler>> modules,
                         bool with_settings = true) {
    auto& m = e.create_object("Ads").add_component<VorlixAdsManager>();
    if (with_settings) m.settings = settings;
    m.advertisingModules = std::move(modules);
    return &m;
  }
  test::TestWorld world;
  // One object is shared by the managers a test makes and by the consent screen, so a test changes
  // a rule here before it loads the scene.
  std::shared_ptr<VorlixAdsData> settings = std::make_shared<VorlixAdsData>();
};

// An empty module list is a legal setup: requests of either kind do nothing, and the queries
// answer false instead of failing.
TEST_F(AdsTest, WithoutModulesEveryRequestIsIgnored) {
  world.load("Game", [this](Engine& e) { make(e, {}); });
  world.step();
  bool called = false;
  LogCapture log;
  for (auto kind : {AdvertisingModules::AdMob, AdvertisingModules::PartnerAds}) {
    VorlixAdsManager::ShowBanner(kind);
    VorlixAdsManager::HideBanner(kind);
    VorlixAdsManager::DestroyBanner(kind);
    VorlixAdsManager::RequestInterstitial(kind);
    VorlixAdsManager::ShowInterstitial(kind);
    VorlixAdsManager::RequestRewardBasedVideo(kind);
    // The callback is dropped rather than called with false, so a caller that waits for an answer
    // gets none when the kind has no module.
    VorlixAdsManager::ShowRewardBasedVideo(kind, [&](bool) { called = true; });
    EXPECT_FALSE(VorlixAdsManager::IsModuleActive(kind));
    EXPECT_FALSE(VorlixAdsManager::IsInterstitialLoaded(kind));
    EXPECT_FALSE(VorlixAdsManager::IsRewardBasedVideoLoaded(kind));
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.lines().empty());
  // The fixture sets neither number, so 30 and 10 are the defaults of VorlixAdsData, and they can
  // be read although no module is present.
  EXPECT_EQ(VorlixAdsManager::Settings().adsFrequensy.showInterstitialDelay, 30);
  EXPECT_EQ(VorlixAdsManager::Settings().adsFrequensy.minReviveScore, 10);
}

TEST_F(AdsTest, RequestsGoToTheKindsModuleUnderTheLoadedRules) {
  auto admob = std::make_shared<RecordingModule>(AdvertisingModules::AdMob);
  auto partner = std::make_shared<RecordingModule>(AdvertisingModules::PartnerAds);
  world.load("Game", [&](Engine& e) { make(e, {admob, partner}); });
  world.step();
  // Start-up calls Init exactly once and requests no ad by itself. The list is cleared next so
  // that the later comparison holds nothing but routed requests.
  EXPECT_EQ(admob->calls, std::vector<std::string>{"Init"});
  admob->calls.clear();
  VorlixAdsManager::ShowBanner(AdvertisingModules::AdMob);
  VorlixAdsManager::RequestInterstitial(AdvertisingModules::AdMob);  // not loaded: asked for
  VorlixAdsManager::ShowInterstitial(AdvertisingModules::AdMob);     // not loaded: not shown
  admob->interstitialLoaded = true;
  VorlixAdsManager::RequestInterstitial(AdvertisingModules::AdMob);  // loaded: not asked again
  VorlixAdsManager::ShowInterstitial(AdvertisingModules::AdMob);
  // Five requests went in and three reached the module. The first ShowInterstitial was dropped
  // while the flag was false, and the second RequestInterstitial was dropped because the flag was
  // already true.
  EXPECT_EQ(admob->calls, (std::vector<std::string>{"ShowBanner", "RequestInterstitial", "ShowInterstitial"}));

  std::vector<bool> rewards;
  // No video is loaded yet, so the module is not called and this callback never adds to rewards.
  VorlixAdsManager::ShowRewardBasedVideo(AdvertisingModules::PartnerAds, [&](bool r) { rewards.push_back(r); });
  VorlixAdsManager::RequestRewardBasedVideo(AdvertisingModules::PartnerAds);
  partner->videoLoaded = true;
  // The module answers false here, so the value in rewards must have come from the module and
  // cannot be a fixed "true" from the manager.
  partner->reward = false;
  VorlixAdsManager::RequestRewardBasedVideo(AdvertisingModules::PartnerAds);
  VorlixAdsManager::ShowRewardBasedVideo(AdvertisingModules::PartnerAds, [&](bool r) { rewards.push_back(r); });
  EXPECT_EQ(rewards, std::vector<bool>{false});
  // This list was not cleared, so Init still leads it. The second request is missing because
  // videoLoaded was already true, and no AdMob call has strayed in.
  EXPECT_EQ(partner->calls, (std::vector<std::string>{"Init", "RequestRewardedVideo", "ShowRewardedVideo"}));
}

TEST_F(AdsTest, ASecondManagerRemovesItselfAndALaterOneTakesOver) {
  auto first_module = std::make_shared<RecordingModule>(AdvertisingModules::AdMob);
  auto second_module = std::make_shared<RecordingModule>(AdvertisingModules::AdMob);
  VorlixAdsManager* first = nullptr;
  // The capture opens before the scene is loaded, since the message about the second manager is
  // logged while the scene starts.
  LogCapture log;
  world.load("Game", [&](Engine& e) {
    first = make(e, {first_module});
    make(e, {second_module});
  });
  world.step();
  EXPECT_TRUE(log.contains("[AdsManager]: Module already exists!"));
  EXPECT_EQ(VorlixAdsManager::instance, first);
  // The count is taken after the step, by which time the second manager's component has left the
  // scene.
  EXPECT_EQ(world->find_all<VorlixAdsManager>().size(), 1u);
  EXPECT_TRUE(second_module->calls.empty());  // the duplicate never rebuilt the routing
  VorlixAdsManager::ShowBanner(AdvertisingModules::AdMob);
  EXPECT_EQ(first_module->calls.back(), "ShowBanner");

  // Loading another scene takes the first manager away and frees the single instance.
  // second_module has recorded nothing so far, so the Init checked below can only come from the
  // new manager.
  world.load("Next", [&](Engine& e) { make(e, {second_module}); });
  world.step();
  EXPECT_NE(VorlixAdsManager::instance, nullptr);
  VorlixAdsManager::ShowBanner(AdvertisingModules::AdMob);
  EXPECT_EQ(second_module->calls, (std::vector<std::string>{"Init", "ShowBanner"}));
}

TEST_F(AdsTest, MissingSettingsOrTwoModulesOfOneKind) {
  LogCapture log;
  world.load("Game", [&](Engine& e) { make(e, {}, false); });
  world.step();
  EXPECT_TRUE(log.contains("[AdsManager]: Settings don't exist!"));
  // A manager without settings does not register itself, so code that reads instance directly must
  // expect null.
  EXPECT_EQ(VorlixAdsManager::instance, nullptr);
  auto a = std::make_shared<RecordingModule>(AdvertisingModules::AdMob);
  auto b = std::make_shared<RecordingModule>(AdvertisingModules::AdMob);
  world.load("Next", [&](Engine& e) { make(e, {a, b}); });
  world.step();
  // The capture spans both loads, so this is the total number of errors from the two faulty setups
  // together.
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  VorlixAdsManager::HideBanner(AdvertisingModules::AdMob);
  EXPECT_EQ(a->calls.back(), "HideBanner");
  // Both modules are initialised, but requests for the shared kind go to the one listed first; b
  // sees nothing after its Init.
  EXPECT_EQ(b->calls, std::vector<std::string>{"Init"});
}

// Takes the place of the platform's browser, so that a link is written down and no real page
// opens.
class RecordingBrowser final : public Browser {
 public:
  std::vector<std::string> opened;
  bool open_url(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
};

class ConsentTest : public AdsTest {
 protected:
  // The scene is built inside the lambda, when it loads, so give_data and settings must be set
  // before this call. "Next" is registered before "Consent" loads because the controller can leave
  // for it within the very first step.
  void start() {
    world->registry().add_scene("Consent", [this](Engine& e) {
      Object& panel = e.create_object("GDPRPanel");
      // The panel starts hidden, so finding it active later proves that the controller opened it.
      panel.set_active(false);
      gdpr = &e.create_object("GDPR").add_component<VorlixGDPRController>();
      gdpr->adsData = give_data ? settings : nullptr;
      gdpr->gdprPanel = &panel;
    });
    world->registry().add_scene("Next", [](Engine& e) { e.create_object("NextMarker"); });
    world->load_scene_now("Consent");
    world.step();
  }
  VorlixGDPRController* gdpr = nullptr;
  bool give_data = true;
};

// has_key separates "never asked" from "refused": GetGDPRState answers false in both cases, but a
// refusal leaves a stored 0 behind.
TEST_F(ConsentTest, DisabledConsentPassesOnAndWritesNothing) {
  start();
  EXPECT_EQ(world->active_scene_name(), "Next");
  EXPECT_FALSE(world->prefs().has_key("GDPR"));
  EXPECT_FALSE(VorlixGDPRController::GetGDPRState(world->prefs()));
}

TEST_F(ConsentTest, AskedOnceThenPassesStraightOn) {
  settings->enableGDPR = true;
  start();
  EXPECT_EQ(world->active_scene_name(), "Consent");
  EXPECT_TRUE(world->find("GDPRPanel")->own_active());
  auto browser = std::make_shared<RecordingBrowser>();
  Platform::set_browser(browser);
  gdpr->OpenPrivacyLink();
  EXPECT_EQ(browser->opened, std::vector<std::string>{std::string(VorlixGDPRController::PRIVACY_LINK)});
  gdpr->SetGDPRState(false);
  world.step();
  EXPECT_EQ(world->active_scene_name(), "Next");
  // The default of -1 cannot be mistaken for an answer, so 0 here means that the refusal was
  // really stored.
  EXPECT_EQ(world->prefs().get_int("GDPR", -1), 0);
  EXPECT_FALSE(VorlixGDPRController::GetGDPRState(world->prefs()));
  world->load_scene_now("Consent");
  world.step();
  EXPECT_EQ(world->active_scene_name(), "Next");  // answered once: not asked again
  // The preference is written behind the controller's back, and the next read already sees it, so
  // the state is not cached.
  world->prefs().set_int("GDPR", 1);
  EXPECT_TRUE(VorlixGDPRController::GetGDPRState(world->prefs()));
}

// With no data the controller can neither ask nor decide to pass on, so it logs the problem and
// stays where it is.
TEST_F(ConsentTest, MissingDataKeepsTheConsentScene) {
  give_data = false;
  LogCapture log;
  start();
  EXPECT_TRUE(log.contains("[GDPRController]: Ads Data doesn't selected!"));
  EXPECT_EQ(world->active_scene_name(), "Consent");
}

TEST_F(AdsTest, ExamplePanelLaysOutSixButtonsAndCollectsTheLog) {
  VorlixAdsManagerExampleScript* panel = nullptr;
  world.load("Example", [&](Engine& e) {
    make(e, {});
    panel = &e.create_object("Example").add_component<VorlixAdsManagerExampleScript>();
  });
  // The panel takes in log lines as they are written, each with a line break after it, so no step
  // is needed before its text is read.
  Log::info("first line");
  EXPECT_NE(panel->text.find("first line\n"), std::string::npos);
  Gui gui;
  gui.begin_pass({600.0f, 1200.0f}, false, {}, {});
  panel->on_gui(gui);
  const auto items = gui.items();
  // This stops the test on a wrong count, since the loop below indexes six items.
  ASSERT_EQ(items.size(), 6u);
  const char* captions[] = {"Show Banner",       "Destroy Banner", "Request Interstitial",
                            "Show Interstitial", "Request Video",  "Show Video"};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(items[i].text, captions[i]);
    // Buttons fill two columns of 300 on the 600 wide screen, row by row. For i = 3 the column is
    // odd, so x = 300, and the row is 3 / 2 = 1, so y = 200.
    EXPECT_EQ(items[i].rect, (Rect{i % 2 == 0 ? 0.0f : 300.0f, 200.0f * static_cast<float>(i / 2), 300.0f, 200.0f}));
  }
}

}  // namespace
}  // namespace pb::device
