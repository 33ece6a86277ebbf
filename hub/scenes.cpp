// The hub scene "MainGameMenu" (five game buttons with pictures drawn from shapes) and the cards of
// games still to come.
#include <array>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "hub/back_to_home_button.h"
#include "hub/hub.h"
#include "hub/main_menu_select_game.h"

namespace pb::hub {

namespace {

constexpr Color kBackground = kPaper;
constexpr Color kInk = Color{0.22f, 0.24f, 0.32f, 1.0f};
constexpr Color kSoftInk = Color{0.45f, 0.47f, 0.55f, 1.0f};

Color rgb(int r, int g, int b) {
  return Color::rgba8(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

using ui::span;

// A shape of a picture: a plain rectangle, or a generated icon ("icon/circle") stretched over it.
Image& shape(Object& parent, vec2 lo, vec2 hi, const Color& colour, const char* sprite = "") {
  return ui::image(parent, "Shape", lo, hi, colour, sprite);
}

Text& label(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
            const Color& colour, bool bold, TextAlign align = TextAlign::MiddleCenter) {
  Text& t = ui::text(parent, name, lo, hi, s, size, bold, colour);
  t.alignment = align;
  return t;
}

// A ball bouncing on a tower of coloured ring platforms around a pole.
void draw_tower(Object& p) {
  shape(p, {0.0f, 0.0f}, {1.0f, 1.0f}, rgb(222, 232, 250));
  shape(p, {0.46f, 0.06f}, {0.54f, 0.86f}, rgb(120, 130, 160));
  const std::array<Color, 2> ring{rgb(96, 170, 240), rgb(250, 128, 114)};
  for (int i = 0; i < 5; ++i) {
    const float y = 0.1f + 0.14f * static_cast<float>(i);
    shape(p, {0.16f, y}, {0.84f, y + 0.07f}, ring[static_cast<std::size_t>(i % 2)]);
    shape(p, {0.16f, y}, {0.28f, y + 0.07f}, rgb(70, 76, 96));  // the dark segment
  }
  shape(p, {0.56f, 0.82f}, {0.72f, 0.98f}, rgb(255, 196, 64), "icon/circle");
}

// A house facade, half painted, with the roller on it.
void draw_facade(Object& p) {
  shape(p, {0.0f, 0.0f}, {1.0f, 1.0f}, rgb(214, 240, 228));
  shape(p, {0.14f, 0.08f}, {0.86f, 0.68f}, rgb(250, 236, 214));
  for (int step = 0; step < 4; ++step) {  // a stepped roof
    const float inset = 0.08f * static_cast<float>(step);
    shape(p, {0.08f + inset, 0.68f + 0.06f * static_cast<float>(step)},
          {0.92f - inset, 0.74f + 0.06f * static_cast<float>(step)}, rgb(200, 96, 86));
  }
  shape(p, {0.14f, 0.08f}, {0.86f, 0.24f}, rgb(241, 67, 67));  // painted rows
  shape(p, {0.14f, 0.24f}, {0.42f, 0.40f}, rgb(241, 67, 67));
  shape(p, {0.24f, 0.44f}, {0.40f, 0.58f}, rgb(120, 180, 230));  // windows
  shape(p, {0.60f, 0.44f}, {0.76f, 0.58f}, rgb(120, 180, 230));
  shape(p, {0.44f, 0.26f}, {0.72f, 0.38f}, rgb(197, 44, 44));  // the roller
  shape(p, {0.56f, 0.12f}, {0.60f, 0.26f}, rgb(90, 90, 100));
}

// A turning wheel of coloured rings with the next ball waiting below.
void draw_wheel(Object& p) {
  shape(p, {0.0f, 0.0f}, {1.0f, 1.0f}, rgb(244, 226, 250));
  shape(p, {0.14f, 0.30f}, {0.86f, 1.0f - 0.02f}, rgb(160, 110, 200), "icon/circle");
  shape(p, {0.22f, 0.38f}, {0.78f, 0.90f}, rgb(255, 214, 102), "icon/circle");
  shape(p, {0.32f, 0.48f}, {0.68f, 0.80f}, rgb(110, 200, 170), "icon/circle");
  shape(p, {0.42f, 0.58f}, {0.58f, 0.70f}, rgb(250, 250, 250), "icon/circle");
  shape(p, {0.42f, 0.06f}, {0.58f, 0.20f}, rgb(240, 96, 120), "icon/circle");
}

// A floating arena seen from the side with three figures on it.
void draw_arena(Object& p) {
  shape(p, {0.0f, 0.0f}, {1.0f, 1.0f}, rgb(210, 236, 250));
  shape(p, {0.06f, 0.16f}, {0.94f, 0.40f}, rgb(150, 200, 120), "icon/circle");
  shape(p, {0.20f, 0.08f}, {0.80f, 0.22f}, rgb(140, 120, 100), "icon/circle");
  const std::array<Color, 3> body{rgb(70, 130, 220), rgb(240, 110, 90), rgb(250, 190, 60)};
  const std::array<float, 3> x{0.24f, 0.46f, 0.66f};
  for (std::size_t i = 0; i < 3; ++i) {
    const float lift = i == 1 ? 0.12f : 0.0f;  // the middle one is being thrown
    shape(p, {x[i], 0.34f + lift}, {x[i] + 0.12f, 0.56f + lift}, body[i]);
    shape(p, {x[i] + 0.01f, 0.57f + lift}, {x[i] + 0.11f, 0.67f + lift}, rgb(250, 220, 190), "icon/circle");
  }
}

// A water slide winding down, with a float ring riding it.
void draw_slide(Object& p) {
  shape(p, {0.0f, 0.0f}, {1.0f, 1.0f}, rgb(255, 240, 214));
  for (int i = 0; i < 6; ++i) {
    const float t = static_cast<float>(i) / 6.0f;
    shape(p, {0.06f + t * 0.72f, 0.80f - t * 0.70f}, {0.24f + t * 0.72f, 0.92f - t * 0.70f}, rgb(80, 170, 230));
  }
  shape(p, {0.34f, 0.50f}, {0.58f, 0.74f}, rgb(250, 120, 80), "icon/circle");
  shape(p, {0.40f, 0.56f}, {0.52f, 0.68f}, rgb(80, 170, 230), "icon/circle");
}

using Picture = void (*)(Object&);
constexpr std::array<Picture, 5> kPictures{draw_tower, draw_facade, draw_wheel, draw_arena, draw_slide};

// The card of each game, tinted softly so the five read apart at a glance.
constexpr std::array<Color, 5> kCards{Color{0.87f, 0.91f, 0.99f, 1.0f}, Color{0.86f, 0.96f, 0.91f, 1.0f},
                                      Color{0.95f, 0.89f, 0.98f, 1.0f}, Color{0.87f, 0.94f, 0.98f, 1.0f},
                                      Color{1.0f, 0.94f, 0.86f, 1.0f}};

Object& camera_and_canvas(Engine& engine) {
  Object& cam = engine.create_object("Main Camera");
  cam.add_component<Camera>().background = kBackground;
  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  Image& bg = span(canvas, "Background", {0.0f, 0.0f}, {1.0f, 1.0f}).add_component<Image>();
  bg.color = kBackground;
  bg.raycast_target = false;
  return canvas;
}

void build_main_menu(Engine& engine) {
  Object& canvas = camera_and_canvas(engine);
  // The hub's music loop, silent while "Sound" is off.
  AudioSource& music = engine.create_object("Music").add_component<AudioSource>();
  music.set_clip(AudioClip::load("audio/music/music_bright"));
  music.set_loop(true);
  music.set_volume(0.35f);
  music.set_mute(engine.prefs().get_int("Sound", 1) != 1);
  music.set_autoplay(true);
  Object& controller = engine.create_object("MainMenuSelectGame");
  MainMenuSelectGame& menu = controller.add_component<MainMenuSelectGame>();
  const Ref<MainMenuSelectGame> menu_ref(&menu);

  label(canvas, "Title", {0.05f, 0.90f}, {0.95f, 0.97f}, "playbox", 96, kInk, true);
  label(canvas, "Subtitle", {0.05f, 0.865f}, {0.95f, 0.905f}, "five little games", 40, kSoftInk, false);

  using Click = void (MainMenuSelectGame::*)();
  constexpr std::array<Click, 5> clicks{&MainMenuSelectGame::ClickOnGame1, &MainMenuSelectGame::ClickOnGame2,
                                        &MainMenuSelectGame::ClickOnGame3, &MainMenuSelectGame::ClickOnGame4,
                                        &MainMenuSelectGame::ClickOnGame5};
  const auto games = MainMenuSelectGame::catalogue();
  // Five rows share the space between the title and the bottom edge, whatever the phone's shape.
  constexpr float kTop = 0.845f;
  constexpr float kBottom = 0.025f;
  constexpr float kRow = (kTop - kBottom) / 5.0f;
  for (std::size_t i = 0; i < games.size(); ++i) {
    const float top = kTop - kRow * static_cast<float>(i);
    Object& card = span(canvas, std::string(games[i].title), {0.05f, top - kRow + 0.008f}, {0.95f, top - 0.008f});
    Image& face = card.add_component<Image>();
    face.color = kCards[i];
    const Click click = clicks[i];
    card.add_component<Button>().bind(std::string(games[i].operation), [menu_ref, click] {
      if (MainMenuSelectGame* m = menu_ref.get()) (m->*click)();
    });
    // A square picture at the card's left, as tall as the card allows.
    Object& picture = pb::engine().create_object("Picture", &card);
    picture.add_component<UiRect>().place({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {24.0f, 0.0f}, {240.0f, 240.0f});
    kPictures[i](picture);
    label(card, "Caption", {0.34f, 0.50f}, {0.97f, 0.90f}, games[i].title, 64, kInk, true, TextAlign::MiddleLeft);
    label(card, "Tagline", {0.34f, 0.14f}, {0.97f, 0.48f}, games[i].tagline, 36, kSoftInk, false,
          TextAlign::MiddleLeft);
  }
}

void build_card(Engine& engine, std::size_t game) {
  Object& canvas = camera_and_canvas(engine);
  const auto& entry = MainMenuSelectGame::catalogue()[game];
  Object& picture = span(canvas, "Picture", {0.25f, 0.52f}, {0.75f, 0.52f});
  picture.get_component<UiRect>()->size_offset = {0.0f, 540.0f};
  kPictures[game](picture);
  label(canvas, "Title", {0.05f, 0.70f}, {0.95f, 0.80f}, entry.title, 96, kInk, true);
  label(canvas, "Tagline", {0.05f, 0.40f}, {0.95f, 0.45f}, entry.tagline, 44, kSoftInk, false);
  label(canvas, "ComingSoon", {0.05f, 0.33f}, {0.95f, 0.39f}, "Coming soon", 56, kInk, true);

  Object& back = span(canvas, "BackToHomeButton", {0.25f, 0.14f}, {0.75f, 0.22f});
  back.add_component<Image>().color = kCards[game];
  BackToHomeButton& home = back.add_component<BackToHomeButton>();
  const Ref<BackToHomeButton> home_ref(&home);
  back.add_component<Button>().bind("ClickBackToHomeButton", [home_ref] {
    if (BackToHomeButton* h = home_ref.get()) h->ClickBackToHomeButton();
  });
  Image& icon = span(back, "Icon", {0.06f, 0.2f}, {0.22f, 0.8f}).add_component<Image>();
  icon.sprite = "icon/home";
  icon.color = kInk;
  icon.raycast_target = false;
  label(back, "Label", {0.24f, 0.0f}, {0.96f, 1.0f}, "Back to games", 44, kInk, true);
}

}  // namespace

void register_hub(Registry& registry) {
  install_back_default(registry);
  registry.add_scene("MainGameMenu", build_main_menu);
  const auto games = MainMenuSelectGame::catalogue();
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (games[i].scene == "Level 1") continue;  // the facade game registers its own levels
    registry.add_scene(std::string(games[i].scene), [i](Engine& engine) { build_card(engine, i); });
  }
}

}  // namespace pb::hub
