// Every stored key the games read, set to values at the limits of its type or of another type, and
// one of the games' scenes played for two seconds with taps, swipes, holds and the back key. A
// stored number is outside data like any file: no value of any key may crash a game or reach
// undefined behaviour (the sanitizers of the fuzz and asan builds see to the latter).
//
// The input: byte 0 picks the scene; the next byte of each key picks its value (0: absent); every
// following three bytes are one gesture (kind, x, y), one every kGestureFrames frames.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/screen.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "fuzz/fuzz_support.h"
#include "games/arena_brawl/arena_brawl.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/slide_race/slide_race.h"
#include "games/tower_smash/tower_smash.h"
#include "games/wheel_shooting/wheel_shooting.h"
#include "hub/hub.h"

namespace {

using pb::PrefStore;

// The keys of every game, as each game stores them.
constexpr std::string_view kKeys[] = {
    // tower-smash and its framework
    "playerScore", "playerBestScore", "lastLevel", "settings_music", "settings_sound", "settings_vibration",
    "settings_no_ads", "settings.Language", "GDPR",
    // wheel-shooting
    "C_Level", "hearts", "Gems", "SlowTries", "music", "sound", "AdCall", "firstTime1234", "ColorSelect", "ColorCodes",
    "p12",
    // facade-colouring
    "Level", "Sound",
    // arena brawl (and the slide race's "Name")
    "Name", "CurrentChar", "OurLevel", "OurPlayerAvatar", "SecondPlaceAvatar", "ThirdPlaceAvatar", "secondplace",
    "thirdplace"};

// The values a key may be found holding: the limits of each type, and texts a number key cannot read.
const std::vector<PrefStore::Value>& values() {
  static const auto* all = new std::vector<PrefStore::Value>{
      INT_MIN,
      INT_MAX,
      INT_MIN + 1,
      INT_MAX - 1,
      -1,
      0,
      1,
      2,
      1000000,
      -1000000,
      FLT_MAX,
      -FLT_MAX,
      INFINITY,
      -INFINITY,
      FLT_TRUE_MIN,
      0.5f,
      -1e9f,
      std::string(),
      std::string("1"),
      std::string("True"),
      std::string("\xff\xfe\xC3"),
      std::string(300, 'W'),
      std::string(70000, '\xC3'),
  };
  return *all;
}

constexpr int kFrames = 120;
constexpr int kGestureFrames = 10;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The games' own scenes, in a fixed order so an input keeps its scene; one this build lacks is skipped.
const std::vector<std::string>& scenes() {
  static const auto* list = [] {
    auto* out = new std::vector<std::string>{"MainGameMenu", "Init", "Game", "_game", "MainMenu",      "Paudium",
                                             "S9",           "S10",  "S11",  "S12",   "RaveluneScene", "SampleScene"};
    for (int i = 1; i <= 17; ++i) out->push_back("Level " + std::to_string(i));
    for (int i = 1; i <= 8; ++i) out->push_back("s" + std::to_string(i));
    return out;
  }();
  return *list;
}

void register_games(pb::Registry& registry) {
  pb::hub::register_hub(registry);
  pb::tower::register_tower_smash(registry);
  pb::wheel::register_wheel_shooting(registry);
  pb::arena::register_arena_brawl(registry);
  pb::slide::register_slide_race(registry);
  pb::facade::register_facade_colouring(registry);
}

void store(PrefStore& prefs, std::string_view key, const PrefStore::Value& value) {
  if (const int* i = std::get_if<int>(&value)) {
    prefs.set_int(key, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    prefs.set_float(key, *f);
  } else {
    prefs.set_string(key, std::get<std::string>(value));
  }
}

// One gesture, started at `frame` of its kGestureFrames: a tap, a swipe, a hold or (rarely, as it
// may leave the game) the back key.
void gesture(pb::Input& input, const std::uint8_t* g, int frame) {
  const pb::vec2 at{static_cast<float>(g[1]) * kWidth / 255.0f, static_cast<float>(g[2]) * kHeight / 255.0f};
  switch (g[0] % 8) {
    case 0:
    case 1:
    case 2:
    case 3:  // tap
      if (frame == 0) input.touch_down(0, at);
      if (frame == 1) input.touch_up(0, at);
      break;
    case 4:
    case 5: {  // swipe, its direction from x
      const pb::vec2 step = (g[1] & 1) != 0 ? pb::vec2{(g[2] & 1) != 0 ? 40.0f : -40.0f, 0.0f}
                                            : pb::vec2{0.0f, (g[2] & 1) != 0 ? 60.0f : -60.0f};
      if (frame == 0) input.touch_down(0, at);
      if (frame > 0 && frame < 6) input.touch_move(0, at + step * static_cast<float>(frame));
      if (frame == 6) input.touch_up(0, at + step * 6.0f);
      break;
    }
    case 6:  // hold
      if (frame == 0) input.touch_down(0, at);
      if (frame == kGestureFrames - 1) input.touch_up(0, at);
      break;
    default:  // the back key
      if (frame == 0) input.key_down(pb::Key::Escape);
      if (frame == 1) input.key_up(pb::Key::Escape);
      break;
  }
}

const std::filesystem::path& data_folder() {
  static const auto* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "stored_keys-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) pb::fuzz::broken("cannot make a temporary folder");
    return new std::filesystem::path(pattern);
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  if (size < 1 + std::size(kKeys)) return 0;
  pb::EngineConfig config;
  config.data_dir = data_folder();
  config.persistent_prefs = false;
  config.seed = 1;
  pb::Screen::set_size(kWidth, kHeight);
  pb::Engine engine(config);
  pb::host::install_systems(engine, true);
  register_games(engine.registry());
  const std::string& scene = scenes()[data[0] % scenes().size()];
  if (engine.registry().scene_index(scene) < 0) return 0;

  PrefStore& prefs = engine.prefs();
  const auto& choices = values();
  for (std::size_t k = 0; k < std::size(kKeys); ++k) {
    const std::size_t pick = data[1 + k] % (choices.size() + 1);
    if (pick > 0) store(prefs, kKeys[k], choices[pick - 1]);
  }

  pb::Input& input = *engine.system<pb::Input>();
  input.set_screen_size(kWidth, kHeight);
  engine.load_scene_now(scene);
  const std::uint8_t* gestures = data + 1 + std::size(kKeys);
  const std::size_t gesture_count = (size - 1 - std::size(kKeys)) / 3;
  for (int frame = 0; frame < kFrames && !engine.quit_requested(); ++frame) {
    const std::size_t g = static_cast<std::size_t>(frame / kGestureFrames);
    if (g < gesture_count) gesture(input, gestures + 3 * g, frame % kGestureFrames);
    engine.frame(1.0f / 60.0f);
    // A tap on a game's home button leaves for the hub; the game is what is played here.
    if (engine.active_scene_name() == "MainGameMenu" && scene != "MainGameMenu") engine.load_scene_now(scene);
  }
  return 0;
}
