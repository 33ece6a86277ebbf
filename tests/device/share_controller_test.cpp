// Sharing through the device bridge, one share at a time, and vibration off a phone.
#include <gtest/gtest.h>

#include "device/vorlix_share_button.h"
#include "device/vorlix_share_controller.h"
#include "device/vorlix_vibration.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "tests/support/test_world.h"

namespace pb::device {
namespace {

// The desktop bridge, counting what crosses it.
class CountingBridge final : public DeviceBridge {
 public:
  // inner keeps a pointer to clipboard, so clipboard must stay declared above it: members are
  // built in the order of declaration.
  CountingBridge() : inner(&clipboard) {}
  BridgeHandle construct(std::string_view c, const BridgeArgs& a) override {
    ++calls;
    constructed.emplace_back(c);
    return inner.construct(c, a);
  }
  BridgeValue call_static(std::string_view c, std::string_view m, const BridgeArgs& a) override {
    ++calls;
    return inner.call_static(c, m, a);
  }
  BridgeValue get_static(std::string_view c, std::string_view f) override {
    ++calls;
    return inner.get_static(c, f);
  }
  class KeptClipboard final : public Clipboard {
   public:
    void set_text(std::string_view t) override { text_ = t; }
    std::string text() const override { return text_; }
    std::string text_;
  } clipboard;
  DesktopBridge inner;
  int calls = 0;
  std::vector<std::string> constructed;
};

// VorlixVibration is reset at both ends of a test, so nothing it holds from one bridge is carried
// over to the next.
class ShareTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::set_echo(false);
    Platform::set_bridge(bridge);
    VorlixVibration::reset();
  }
  void TearDown() override {
    Platform::reset();
    VorlixVibration::reset();
    Log::set_echo(true);
  }
  // Loads a scene with a controller and a button. The button pointer belongs to that scene.
  void start(bool enabled) {
    auto data = std::make_shared<VorlixShareSettings>();
    data->isShareEnabled = enabled;
    data->shareMessageAndroid = "come and play";
    world.load("Game", [this, data](Engine& e) {
      e.create_object("Share").add_component<VorlixShareController>().shareData = data;
      button = &e.create_object("ShareButton");
      button->add_component<VorlixShareButton>();
    });
  }
  test::TestWorld world;
  Object* button = nullptr;
  // Platform gets a share of this same bridge, which lets a test read the counts while the code
  // under test uses it.
  std::shared_ptr<CountingBridge> bridge = std::make_shared<CountingBridge>();
};

TEST_F(ShareTest, TwoPressesInOneFrameShareOnce) {
  start(false);
  EXPECT_FALSE(button->own_active());     // sharing disabled: the button hides itself
  VorlixShareController::ShareMessage();  // the interface's own button still shares
  VorlixShareController::ShareMessage();
  EXPECT_TRUE(VorlixShareController::instance->isProcessing);
  world.step();
  // The two presses came before this step, yet one intent was built: the first set isProcessing
  // and the second was turned away by it.
  EXPECT_EQ(bridge->constructed, std::vector<std::string>{"android.content.Intent"});
  EXPECT_EQ(bridge->clipboard.text(), "come and play");

  world->set_focus(false);  // the share sheet is up
  // 1.5 seconds is longer than the one second minimum, so it is the missing focus alone that keeps
  // the share open here.
  world.advance(1.5);
  EXPECT_TRUE(VorlixShareController::instance->isProcessing);
  VorlixShareController::ShareMessage();
  world.step();
  EXPECT_EQ(bridge->constructed.size(), 1u);
  // The minimum time has already passed, so one step with the focus back is enough to accept a new
  // share.
  world->set_focus(true);
  world.step();
  EXPECT_FALSE(VorlixShareController::instance->isProcessing);
  VorlixShareController::ShareMessage();
  world.step();
  EXPECT_EQ(bridge->constructed.size(), 2u);
}

// Time scale 0 stops game time, so the wait must run on real time: still busy after 0.9 s, free
// after 0.9 + 0.2 = 1.1 s.
TEST_F(ShareTest, SheetOpenFor1SecondOfRealTimeAtLeast) {
  start(true);
  EXPECT_TRUE(button->own_active());
  world->time().set_time_scale(0.0f);
  button->get_component<VorlixShareButton>()->ShareDefaultMessage();
  world.advance(0.9);
  EXPECT_TRUE(VorlixShareController::instance->isProcessing);
  world.advance(0.2);
  EXPECT_FALSE(VorlixShareController::instance->isProcessing);
}

TEST_F(ShareTest, VibrationOffAPhoneLeavesTheBridgeAlone) {
  ASSERT_FALSE(VorlixVibration::IsOnMobile());
  EXPECT_FALSE(VorlixVibration::HasVibrator());
  VorlixVibration::Vibrate(40);
  VorlixVibration::Vibrate({10, 20, 30}, -1);
  VorlixVibration::Cancel();
  // The count covers constructed objects, static calls and static fields, so even a query for the
  // vibrator must answer without touching the bridge.
  EXPECT_EQ(bridge->calls, 0);
  LogCapture log;
  VorlixVibration::Vibrate();  // the engine's default vibration, a log line on the desktop
  EXPECT_FALSE(log.lines().empty());
}

}  // namespace
}  // namespace pb::device
