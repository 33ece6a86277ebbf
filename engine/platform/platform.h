// Platform services behind interfaces: analytics, the device bridge (share, vibration, locale), browser, clipboard,
// quit, language.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pb {

class Engine;

// ---------------------------------------------------------------- analytics

struct AnalyticsSettings {
  // The analytics service's application id: an identifier, not a secret.
  static constexpr std::string_view app_id = "playbox-desktop-1";
  static constexpr std::string_view file_name = "analytics.jsonl";
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  [[nodiscard]] virtual bool is_initialised() const = 0;
  // on_complete runs once the client is ready (it may run before initialise returns).
  virtual void initialise(std::function<void()> on_complete) = 0;
  // An app launch or a return to the foreground.
  virtual void activate_app() = 0;
  virtual void log_app_event(std::string_view event_name) = 0;
};

// Appends one JSON object a line to analytics.jsonl in `folder` (the host gives its engine's user
// data folder): {"time": <unix seconds>, "event": <name>, "kind": "lifecycle"|"app_event", "app_id": ...}.
// Initialisation completes at once; events logged before it are still written (nothing is lost).
class FileAnalytics final : public AnalyticsService {
 public:
  explicit FileAnalytics(std::filesystem::path folder);
  bool is_initialised() const override { return initialised_; }
  void initialise(std::function<void()> on_complete) override;
  void activate_app() override;
  void log_app_event(std::string_view event_name) override;

 private:
  void append(std::string_view kind, std::string_view event);
  std::filesystem::path folder_;
  bool initialised_ = false;
};

// ---------------------------------------------------------------- clipboard

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void set_text(std::string_view text) = 0;
  [[nodiscard]] virtual std::string text() const = 0;
};

// The system clipboard while SDL's video is up; otherwise the text is kept here.
class SystemClipboard final : public Clipboard {
 public:
  void set_text(std::string_view text) override;
  std::string text() const override;

 private:
  std::string kept_;
};

// ---------------------------------------------------------------- device bridge

class BridgeObject;
using BridgeHandle = std::shared_ptr<BridgeObject>;
// What crosses the bridge: nothing, a bool, a 32- or 64-bit integer, a float, a string, an
// object, or an array of 64-bit integers (vibration patterns).
using BridgeValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, BridgeHandle,
                                 std::vector<std::int64_t>>;
using BridgeArgs = std::vector<BridgeValue>;

// An object on the other side of the bridge (an intent, an activity, a locale, ...).
class BridgeObject {
 public:
  explicit BridgeObject(std::string class_name) : class_name_(std::move(class_name)) {}
  virtual ~BridgeObject() = default;
  [[nodiscard]] const std::string& class_name() const { return class_name_; }
  // Unknown methods: a logged error and an empty value.
  virtual BridgeValue call(std::string_view method, const BridgeArgs& args);

 private:
  std::string class_name_;
};

// The device's platform classes by name: construct an object, call a static method, read a
// static field, call a method on an object. Every failure is a logged error naming the class and
// member, and gives an empty value (a null handle for construct).
class DeviceBridge {
 public:
  // The class through which the running activity is reached (its static field "currentActivity").
  static constexpr std::string_view player_class = "playbox.PlayerActivity";

  virtual ~DeviceBridge() = default;
  virtual BridgeHandle construct(std::string_view class_name, const BridgeArgs& args = {}) = 0;
  virtual BridgeValue call_static(std::string_view class_name, std::string_view method,
                                  const BridgeArgs& args = {}) = 0;
  virtual BridgeValue get_static(std::string_view class_name, std::string_view field) = 0;
  BridgeValue call(const BridgeHandle& target, std::string_view method, const BridgeArgs& args = {});
};

// The desktop's stand-ins for the few device classes the games use: "android.content.Intent"
// (share intents and the chooser), the player class (currentActivity: startActivity shares the
// intent's text through the clipboard and logs it; getSystemService("vibrator") logs vibrations),
// "android.content.Context" and "java.util.Locale" (the default locale from LC_ALL / LC_MESSAGES / LANG).
class DesktopBridge final : public DeviceBridge {
 public:
  // nullptr: the platform's clipboard at share time.
  explicit DesktopBridge(Clipboard* clipboard = nullptr);
  BridgeHandle construct(std::string_view class_name, const BridgeArgs& args = {}) override;
  BridgeValue call_static(std::string_view class_name, std::string_view method, const BridgeArgs& args = {}) override;
  BridgeValue get_static(std::string_view class_name, std::string_view field) override;

 private:
  Clipboard* clipboard_;
};

// ---------------------------------------------------------------- browser

class Browser {
 public:
  virtual ~Browser() = default;
  // True when the address was handed to the system browser.
  virtual bool open_url(std::string_view url) = 0;
};

// Hands http and https addresses, exactly as given, to an opener (SDL_OpenURL by default, which
// never goes through a shell). Other schemes, control characters or a missing host are refused
// with a logged error.
class SystemBrowser final : public Browser {
 public:
  using Opener = std::function<bool(const std::string& url)>;
  explicit SystemBrowser(Opener opener = {});
  bool open_url(std::string_view url) override;
  // Why an address would be refused; empty when it is acceptable.
  [[nodiscard]] static std::string check_url(std::string_view url);

 private:
  Opener opener_;
};

// ---------------------------------------------------------------- the locator

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// Where game code finds the services. Each is the desktop implementation until a test or host
// installs another (install with nullptr restores the default).
class Platform {
 public:
  // Analytics: what the host installed (a FileAnalytics in its engine's data folder), else a
  // client that records nothing.
  static AnalyticsService& analytics();
  static DeviceBridge& bridge();
  static Browser& browser();
  static Clipboard& clipboard();
  static void set_analytics(std::shared_ptr<AnalyticsService> service);
  static void set_bridge(std::shared_ptr<DeviceBridge> bridge);
  static void set_browser(std::shared_ptr<Browser> browser);
  static void set_clipboard(std::shared_ptr<Clipboard> clipboard);
  // Every service back to a fresh default (tests start from here).
  static void reset();

  [[nodiscard]] static RuntimePlatform running_platform();
  [[nodiscard]] static bool is_mobile();
  // The system language as an English name ("German", "ChineseSimplified", ...; "Unknown" when
  // the locale names no language, as "C" and "POSIX" do).
  [[nodiscard]] static std::string system_language();
  // The engine's default vibration; on the desktop a log line.
  static void vibrate();
  // Asks the engine to quit after this frame (on a phone: the app leaves).
  static void quit(Engine& engine);
};

// The English name of a language code ("de" -> "German", "zh_TW" -> "ChineseTraditional"); the
// locale string may carry a region, codeset and modifier ("pt_BR.UTF-8@x"). "Unknown" otherwise.
[[nodiscard]] std::string language_name_of_locale(std::string_view locale);
// LC_ALL, then LC_MESSAGES, then LANG: the first that is set and not empty.
[[nodiscard]] std::string system_locale();

}  // namespace pb
