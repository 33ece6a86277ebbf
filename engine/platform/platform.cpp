// Desktop implementations of the platform services and the locator that hands them out.
#include "engine/platform/platform.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace pb {

// ---------------------------------------------------------------- analytics

FileAnalytics::FileAnalytics(std::filesystem::path folder) : folder_(std::move(folder)) {}

// The lifecycle event is written on the first call alone, but on_complete runs on every call,
// before this returns. The flag is set ahead of the write, so a failed write is not tried again.
void FileAnalytics::initialise(std::function<void()> on_complete) {
  if (!initialised_) {
    initialised_ = true;
    append("lifecycle", "initialise");
  }
  if (on_complete) on_complete();
}

void FileAnalytics::activate_app() { append("lifecycle", "activate_app"); }

void FileAnalytics::log_app_event(std::string_view event_name) { append("app_event", event_name); }

// Adds one JSON object per line, opening and closing the file for each event. The time is in
// seconds since the epoch, with a fraction.
void FileAnalytics::append(std::string_view kind, std::string_view event) {
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  nlohmann::json line = {{"time", now},
                         {"event", std::string(event)},
                         {"kind", std::string(kind)},
                         {"app_id", std::string(AnalyticsSettings::app_id)}};
  const std::filesystem::path file = folder_ / std::string(AnalyticsSettings::file_name);
  // Opening creates a missing file but not a missing folder; that failure shows up in the stream
  // test below.
  std::ofstream out(file, std::ios::app);
  // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so a
  // record cannot spill into the next. The replace handler substitutes invalid UTF-8, where the
  // default would throw.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushed before the test, since a full disk may not show until buffered text is really written.
  out.flush();
  if (!out) Log::error("[Analytics] cannot append to {}: event \"{}\" not written", file.string(), event);
}

// ---------------------------------------------------------------- clipboard

void SystemClipboard::set_text(std::string_view text) {
  // Kept before the system is tried, so text() has something to return when video is not
  // initialised or the system refuses; that is why a refusal is just a warning.
  kept_ = std::string(text);
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(kept_.c_str()) != 0) {
    Log::warning("[Clipboard] the system clipboard refused the text: {}", SDL_GetError());
  }
}

// The system clipboard comes first, so text copied in another program wins over the kept copy. The
// kept copy answers when SDL video is off or the system holds no text.
std::string SystemClipboard::text() const {
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    // SDL hands over a buffer the caller must release with SDL_free, hence the copy before
    // returning.
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
  }
  return kept_;
}

// ---------------------------------------------------------------- bridge

namespace {

// Turns a value into text for log messages. Strings are quoted so that "5" and the number 5 look
// different, and an object shows as its class name.
std::string describe(const BridgeValue& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return '"' + s + '"'; }
    std::string operator()(const BridgeHandle& h) const { return h ? h->class_name() : "null"; }
    std::string operator()(const std::vector<std::int64_t>& a) const { return fmt::format("[{}]", fmt::join(a, ", ")); }
  };
  return std::visit(Visitor{}, v);
}

// A missing argument and one of another type both give null, so callers check presence and type in
// one condition. The pointer leads into args and lasts no longer than they do.
const std::string* as_string(const BridgeArgs& args, std::size_t i) {
  return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

// Null stands for a missing argument, one of another type or an empty handle alike.
BridgeHandle as_handle(const BridgeArgs& args, std::size_t i) {
  if (i >= args.size()) return nullptr;
  const BridgeHandle* h = std::get_if<BridgeHandle>(&args[i]);
  return h ? *h : nullptr;
}

// The common end for calls that match no name, count or argument types: it logs the call with its
// values and returns a default BridgeValue, so a mistaken call does not throw.
BridgeValue bad_call(const BridgeObject& self, std::string_view method, const BridgeArgs& args) {
  std::string shown;
  for (const auto& a : args) shown += (shown.empty() ? "" : ", ") + describe(a);
  Log::error("[DeviceBridge] {} has no method {}({})", self.class_name(), method, shown);
  return {};
}

// These names serve both sides: get_static hands some of them out, and construct, call_static and
// start_activity compare against the same constants, so a script's round trip matches exactly.
constexpr std::string_view kIntent = "android.content.Intent";
constexpr std::string_view kContext = "android.content.Context";
constexpr std::string_view kLocale = "java.util.Locale";
constexpr std::string_view kActionSend = "android.intent.action.SEND";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";

// Collects what the setters are given and does nothing with it; start_activity later reads the
// fields directly.
class IntentObject final : public BridgeObject {
 public:
  IntentObject() : BridgeObject(std::string(kIntent)) {}
  std::string action, type;
  // The transparent comparator lets find take the string_view constant kExtraText without building
  // a string.
  std::map<std::string, std::string, std::less<>> extras;

  BridgeValue call(std::string_view method, const BridgeArgs& args) override {
    // The setters return the intent itself, as the device's do, so calls can be chained.
    if (method == "setAction" && as_string(args, 0) && args.size() == 1) {
      action = *as_string(args, 0);
      return self();
    }
    if (method == "setType" && as_string(args, 0) && args.size() == 1) {
      type = *as_string(args, 0);
      return self();
    }
    if (method == "putExtra" && as_string(args, 0) && as_string(args, 1) && args.size() == 2) {
      extras[*as_string(args, 0)] = *as_string(args, 1);
      return self();
    }
    if (method == "getAction") return action;
    return bad_call(*this, method, args);
  }
  // Filled in by DesktopBridge::construct. Were it unset, the setters would return null and a
  // chained call would fail. It is weak because a shared pointer to itself would keep the intent
  // alive for good.
  std::weak_ptr<IntentObject> weak_self;

 private:
  BridgeHandle self() const { return weak_self.lock(); }
};

// Wraps an intent under the intent's class name, though the C++ type is unrelated, so
// start_activity has to unwrap it. It overrides no call, so a method asked of it ends in the
// base's error.
class ChooserObject final : public BridgeObject {
 public:
  ChooserObject(std::shared_ptr<IntentObject> target, std::string chooser_title)
      : BridgeObject(std::string(kIntent)), intent(std::move(target)), title(std::move(chooser_title)) {}
  std::shared_ptr<IntentObject> intent;
  std::string title;
};

class VibratorObject final : public BridgeObject {
 public:
  VibratorObject() : BridgeObject("android.os.Vibrator") {}
  // The two vibrate forms are told apart by argument count, then checked by exact type. Nothing is
  // converted: a duration given as a 32-bit integer is a bad call, since std::get_if looks for the
  // 64-bit one.
  BridgeValue call(std::string_view method, const BridgeArgs& args) override {
    if (method == "vibrate" && args.size() == 1) {
      const auto* ms = std::get_if<std::int64_t>(&args[0]);
      if (!ms) return bad_call(*this, method, args);
      Log::info("[Vibration] vibrate {} ms", *ms);
      return {};
    }
    if (method == "vibrate" && args.size() == 2) {
      const auto* pattern = std::get_if<std::vector<std::int64_t>>(&args[0]);
      const auto* repeat = std::get_if<std::int32_t>(&args[1]);
      if (!pattern || !repeat) return bad_call(*this, method, args);
      Log::info("[Vibration] vibrate pattern [{}] repeat {}", fmt::join(*pattern, ", "), *repeat);
      return {};
    }
    if (method == "cancel" && args.empty()) {
      Log::info("[Vibration] cancel");
      return {};
    }
    // Callers that ask are told there is no vibrator, while those that vibrate anyway just get a
    // log line.
    if (method == "hasVibrator" && args.empty()) return false;
    return bad_call(*this, method, args);
  }
};

class LocaleObject final : public BridgeObject {
 public:
  explicit LocaleObject(std::string locale_tag) : BridgeObject(std::string(kLocale)), tag(std::move(locale_tag)) {}
  std::string tag;
  BridgeValue call(std::string_view method, const BridgeArgs& args) override {
    // Display names are given in English whatever locale is passed: the desktop has no tables
    // for other languages, and English is what the callers ask for.
    if (method == "getDisplayLanguage" && args.size() <= 1) {
      std::string name = language_name_of_locale(tag);
      // An unlisted language gives an empty name rather than the word Unknown; a tag of en_US
      // gives English.
      if (name == "Unknown") name.clear();
      return name;
    }
    // The tag comes back as stored, so one taken from the environment keeps any encoding suffix,
    // as in de_DE.UTF-8.
    if (method == "toString" && args.empty()) return tag;
    return bad_call(*this, method, args);
  }
};

// Plays both the activity and the application context, which differ just in class name. The
// clipboard is not owned and must outlive the host; null means the one Platform holds.
class ServiceHost final : public BridgeObject {
 public:
  ServiceHost(std::string class_name, Clipboard* clip) : BridgeObject(std::move(class_name)), clipboard(clip) {}
  Clipboard* clipboard;

  BridgeValue call(std::string_view method, const BridgeArgs& args) override {
    if (method == "getSystemService" && args.size() == 1) {
      const std::string* service = as_string(args, 0);
      if (service && *service == "vibrator") return BridgeHandle(std::make_shared<VibratorObject>());
      Log::error("[DeviceBridge] no system service {}", args.empty() ? "" : describe(args[0]));
      return {};
    }
    // Each request makes a new host, so two contexts are different objects, but they share the
    // same clipboard.
    if (method == "getApplicationContext" && args.empty())
      return BridgeHandle(std::make_shared<ServiceHost>(std::string(kContext), clipboard));
    // An argument that is not an object arrives as null and is reported by start_activity, not as
    // an unknown method.
    if (method == "startActivity" && args.size() == 1) return start_activity(as_handle(args, 0));
    return bad_call(*this, method, args);
  }

 private:
  // Performs a share by copying the intent's text to the clipboard. The caller gets the same
  // default value on success and on failure; the log tells them apart.
  BridgeValue start_activity(const BridgeHandle& what) {
    std::shared_ptr<IntentObject> intent;
    // Both casts give null for a null or foreign object, so one check afterwards covers every
    // wrong argument.
    if (auto chooser = std::dynamic_pointer_cast<ChooserObject>(what))
      intent = chooser->intent;
    else
      intent = std::dynamic_pointer_cast<IntentObject>(what);
    if (!intent) {
      Log::error("[DeviceBridge] startActivity needs an intent");
      return {};
    }
    // An intent whose action was never set has an empty one and stops here too.
    if (intent->action != kActionSend) {
      Log::error("[DeviceBridge] startActivity: the desktop only handles \"{}\", not \"{}\"", kActionSend,
                 intent->action);
      return {};
    }
    // The extra has to be present but may be empty, in which case the clipboard is set to empty
    // text.
    auto text = intent->extras.find(kExtraText);
    if (text == intent->extras.end()) {
      Log::error("[DeviceBridge] share intent without text");
      return {};
    }
    // Looked up at the moment of sharing, so a clipboard installed after this host was made is
    // still the one used.
    Clipboard& target = clipboard ? *clipboard : Platform::clipboard();
    target.set_text(text->second);
    Log::info("[Share] copied to the clipboard: {}", text->second);
    return {};
  }
};

}  // namespace

// The default for objects without methods of their own: every call is an error.
BridgeValue BridgeObject::call(std::string_view method, const BridgeArgs& args) {
  return bad_call(*this, method, args);
}

// Catches the null that a failed construct returns, so a script that goes on using it gets a log
// line instead of a crash.
BridgeValue DeviceBridge::call(const BridgeHandle& target, std::string_view method, const BridgeArgs& args) {
  if (!target) {
    Log::error("[DeviceBridge] {} called on a null object", method);
    return {};
  }
  return target->call(method, args);
}

// The clipboard is borrowed and passed on to each host made for currentActivity.
DesktopBridge::DesktopBridge(Clipboard* clipboard) : clipboard_(clipboard) {}

BridgeHandle DesktopBridge::construct(std::string_view class_name, const BridgeArgs& args) {
  if (class_name == kIntent && args.empty()) {
    auto intent = std::make_shared<IntentObject>();
    // Can be set just after make_shared, because no shared owner exists yet while the constructor
    // runs.
    intent->weak_self = intent;
    return intent;
  }
  if (class_name == kLocale && args.size() == 1 && as_string(args, 0))
    return std::make_shared<LocaleObject>(*as_string(args, 0));
  Log::error("[DeviceBridge] cannot construct {} with {} arguments", class_name, args.size());
  return nullptr;
}

BridgeValue DesktopBridge::call_static(std::string_view class_name, std::string_view method, const BridgeArgs& args) {
  if (class_name == kIntent && method == "createChooser" && args.size() == 2 && as_string(args, 1)) {
    // If the first argument is no intent, control falls through to the error at the end, which
    // names the method and argument count.
    auto intent = std::dynamic_pointer_cast<IntentObject>(as_handle(args, 0));
    if (intent) return BridgeHandle(std::make_shared<ChooserObject>(intent, *as_string(args, 1)));
  }
  if (class_name == kLocale && method == "getDefault" && args.empty()) {
    std::string tag = system_locale();
    // The environment is read on each call, and en_US stands in when it names no locale.
    return BridgeHandle(std::make_shared<LocaleObject>(tag.empty() ? "en_US" : tag));
  }
  Log::error("[DeviceBridge] {} has no static method {} taking {} arguments", class_name, method, args.size());
  return {};
}

BridgeValue DesktopBridge::get_static(std::string_view class_name, std::string_view field) {
  if (class_name == kIntent && field == "ACTION_SEND") return std::string(kActionSend);
  if (class_name == kIntent && field == "EXTRA_TEXT") return std::string(kExtraText);
  if (class_name == kContext && field == "VIBRATOR_SERVICE") return std::string("vibrator");
  if (class_name == kLocale && field == "US") return BridgeHandle(std::make_shared<LocaleObject>("en_US"));
  // Where a share starts: the host returned here receives startActivity and carries this bridge's
  // clipboard along.
  if (class_name == player_class && field == "currentActivity")
    return BridgeHandle(std::make_shared<ServiceHost>("playbox.Activity", clipboard_));
  Log::error("[DeviceBridge] {} has no static field {}", class_name, field);
  return {};
}

// ---------------------------------------------------------------- browser

SystemBrowser::SystemBrowser(Opener opener) : opener_(std::move(opener)) {
  // An empty opener is replaced here, so open_url can call opener_ without testing it; calling an
  // empty std::function would throw.
  if (!opener_) {
    opener_ = [](const std::string& url) {
      // SDL reports success as 0.
      if (SDL_OpenURL(url.c_str()) == 0) return true;
      Log::error("[Browser] the system could not open {}: {}", url, SDL_GetError());
      return false;
    };
  }
}

// Returns the reason for refusing the address, or an empty string when it may be opened. The
// reason is worded to follow a colon in open_url's log line.
std::string SystemBrowser::check_url(std::string_view url) {
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters,
    // refusing any UTF-8 text; the cast prevents that.
    const auto u = static_cast<unsigned char>(c);
    // Spaces and shell characters are harmless: the opener gets the string as one argument and
    // no shell sees it. Control characters could split the address into lines for the handler.
    if (u < 0x20 || u == 0x7f) return "it contains a control character";
  }
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return "it is not an http or https address";
  std::string scheme(url.substr(0, colon));
  // Schemes ignore case, so HTTPS is accepted like https. The cast matters because std::tolower is
  // undefined for negative values.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return "only http and https addresses are opened, not " + scheme;
  const std::string_view rest = url.substr(colon + 3);
  // When what follows the :// is just /x, host_end is 0 and the host empty. With none of the three
  // characters found it is npos, and the whole rest counts as host.
  const std::size_t host_end = rest.find_first_of("/?#");
  if (rest.substr(0, host_end).empty()) return "it names no host";
  return {};
}

// The check runs before whichever opener is installed, so a custom one also sees just accepted
// addresses. False means either a refusal or a failed opener.
bool SystemBrowser::open_url(std::string_view url) {
  const std::string why = check_url(url);
  if (!why.empty()) {
    Log::error("[Browser] refused to open \"{}\": {}", url, why);
    return false;
  }
  return opener_(std::string(url));
}

// ---------------------------------------------------------------- locator

namespace {
// Until a host installs one: a client that completes and records nothing, saying so in the log,
// so a tool or a bare test world never writes an analytics file where nobody looks.
class UnrecordedAnalytics final : public AnalyticsService {
 public:
  bool is_initialised() const override { return initialised_; }
  void initialise(std::function<void()> on_complete) override {
    // Keeps the same contract as FileAnalytics: the callback has run by the time this returns, so
    // callers waiting for it go on as usual.
    initialised_ = true;
    if (on_complete) on_complete();
  }
  void activate_app() override {}
  void log_app_event(std::string_view event_name) override {
    Log::info("[Analytics] app event \"{}\" not recorded: no analytics service is installed", event_name);
  }

 private:
  bool initialised_ = false;
};

// A null member means that nothing is installed and the default has not been needed yet.
struct Services {
  std::shared_ptr<AnalyticsService> analytics;
  std::shared_ptr<DeviceBridge> bridge;
  std::shared_ptr<Browser> browser;
  std::shared_ptr<Clipboard> clipboard;
};
Services& services() {
  // Created on first use, so it works even when called while other static objects are still being
  // constructed.
  static Services s;
  return s;
}
}  // namespace

// The default is made at the first request and then kept, so its state lasts between calls. The
// reference holds until set_analytics or reset replaces the service; the other three getters work
// the same way.
AnalyticsService& Platform::analytics() {
  auto& s = services().analytics;
  if (!s) s = std::make_shared<UnrecordedAnalytics>();
  return *s;
}
DeviceBridge& Platform::bridge() {
  auto& s = services().bridge;
  // Made without a clipboard of its own, so shares go to whatever Platform::clipboard() gives at
  // the time.
  if (!s) s = std::make_shared<DesktopBridge>();
  return *s;
}
Browser& Platform::browser() {
  auto& s = services().browser;
  if (!s) s = std::make_shared<SystemBrowser>();
  return *s;
}
Clipboard& Platform::clipboard() {
  auto& s = services().clipboard;
  if (!s) s = std::make_shared<SystemClipboard>();
  return *s;
}
// Installing null, here or in the setters below, brings the default back at the next request.
void Platform::set_analytics(std::shared_ptr<AnalyticsService> service) { services().analytics = std::move(service); }
void Platform::set_bridge(std::shared_ptr<DeviceBridge> bridge) { services().bridge = std::move(bridge); }
void Platform::set_browser(std::shared_ptr<Browser> browser) { services().browser = std::move(browser); }
void Platform::set_clipboard(std::shared_ptr<Clipboard> clipboard) { services().clipboard = std::move(clipboard); }
// Releases all four at once, so references from the getters must not be kept across it; later
// requests build fresh defaults.
void Platform::reset() { services() = Services{}; }

// Decided when the program is built, not while it runs; any target not named falls to the last
// branch.
RuntimePlatform Platform::running_platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

bool Platform::is_mobile() {
  const RuntimePlatform p = running_platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// With LANG=pt_BR.UTF-8 and the two stronger variables unset this gives Portuguese; with no locale
// set at all it gives Unknown.
std::string Platform::system_language() { return language_name_of_locale(system_locale()); }

void Platform::vibrate() { Log::info("[Vibration] vibrate (default)"); }

void Platform::quit(Engine& engine) { engine.request_quit(); }

// Follows the POSIX order of precedence, in which LC_ALL overrides LC_MESSAGES and that overrides
// LANG. The value is returned whole, with any encoding or modifier.
std::string system_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the next one is tried.
    if (v && *v) return v;
  }
  return {};
}

// Reduces a locale to a language name. For zh_TW.UTF-8 the cut at the dot leaves zh_TW, which
// splits into code zh and region TW and gives ChineseTraditional. The plain C locale becomes code
// c, which is not listed, and gives Unknown.
std::string language_name_of_locale(std::string_view locale) {
  const std::size_t end = locale.find_first_of(".@");
  const std::string_view base = locale.substr(0, end);
  const std::size_t sep = base.find_first_of("_-");
  std::string code(base.substr(0, sep));
  // The missing separator needs its own case: npos + 1 wraps to 0, and substr would then take the
  // language code itself as the region.
  std::string region(sep == std::string_view::npos ? std::string_view{} : base.substr(sep + 1));
  // Both parts are brought to the case the comparisons below use, so EN-us and en_US read alike.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Handled apart from the table because here the region decides the name; an unlisted or absent
  // region gives plain Chinese.
  if (code == "zh") {
    if (region == "TW" || region == "HK" || region == "MO" || region == "HANT") return "ChineseTraditional";
    if (region == "CN" || region == "SG" || region == "HANS") return "ChineseSimplified";
    return "Chinese";
  }
  // Several codes may share a name, as he and iw do. The size has to match the entries: a spare
  // slot would hold an empty code, and an empty locale would then match it and return an empty
  // name instead of Unknown.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 46> kNames{{
      {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
      {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
      {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
      {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
      {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
      {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"no", "Norwegian"},
      {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
      {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
      {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
      {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
      {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
  }};
  for (const auto& [c, name] : kNames) {
    if (c == code) return std::string(name);
  }
  // LocaleObject compares against this exact word to return an empty display name, so the two must
  // change together.
  return "Unknown";
}

}  // namespace pb
