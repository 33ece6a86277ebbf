// "MainGameMenu": the stage, the music, the title and one card per game, each pressed as a whole.
#include <string>

#include "device/game_catalogue.h"
#include "engine/audio/audio.h"
#include "engine/gfx/camera.h"
#include "engine/ui/ui_rect.h"
#include "hub/main_menu_select_game.h"
#include "hub/screens/screens.h"

namespace pb::hub::screens {

namespace {

Text& label(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
            const Color& colour, bool bold, TextAlign align = TextAlign::MiddleCenter) {
  Text& t = ui::text(parent, name, lo, hi, s, size, bold, colour);
  t.alignment = align;
  return t;
}

// One game's card: the picture in its window at the left, the title and tagline beside it, all on
// the face that sinks when the card is pressed.
void game_card(Object& canvas, MainMenuSelectGame& menu, std::size_t game, vec2 lo, vec2 hi) {
  using Click = void (MainMenuSelectGame::*)();
  constexpr std::array<Click, 5> clicks{&MainMenuSelectGame::ClickOnGame1, &MainMenuSelectGame::ClickOnGame2,
                                        &MainMenuSelectGame::ClickOnGame3, &MainMenuSelectGame::ClickOnGame4,
                                        &MainMenuSelectGame::ClickOnGame5};
  const auto& entry = device::game_catalogue()[game];
  const Click click = clicks[game];
  Button& card = ui::button(canvas, std::string(entry.title), lo, hi, card_style(game), "",
                            std::string(entry.operation), [ref = Ref<MainMenuSelectGame>(&menu), click] {
                              if (MainMenuSelectGame* m = ref.get()) (m->*click)();
                            });
  Object& face = *card.object().find_child("Face");
  // A square picture at the card's left, as tall as the card allows.
  Object& picture = ui::span(face, "Picture", {0.0f, 0.5f}, {0.0f, 0.5f});
  picture.get_component<UiRect>()->place({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {28.0f, 0.0f}, {236.0f, 236.0f});
  draw_picture(picture, game);
  label(face, "Caption", {0.34f, 0.50f}, {0.97f, 0.90f}, entry.title, 64, kInk, true, TextAlign::MiddleLeft);
  label(face, "Tagline", {0.34f, 0.14f}, {0.97f, 0.48f}, entry.tagline, 36, kSoftInk, false, TextAlign::MiddleLeft);
}

}  // namespace

ui::ButtonStyle card_style(std::size_t game) {
  return ui::ButtonStyle{
      .face = kCards[game % kCards.size()], .ink = kInk, .corner = 44.0f, .depth = 16.0f, .lip_shade = 0.80f};
}

Object& build_stage(Engine& engine) {
  engine.create_object("Main Camera").add_component<Camera>().background = kPaper;
  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  Image& bg = ui::span(canvas, "Background", {0.0f, 0.0f}, {1.0f, 1.0f}).add_component<Image>();
  bg.color = kPaper;
  bg.raycast_target = false;
  return canvas;
}

void build_music(Engine& engine) {
  AudioSource& music = engine.create_object("Music").add_component<AudioSource>();
  music.set_clip(AudioClip::load(engine.resources(), "audio/music/music_bright"));
  music.set_loop(true);
  music.set_volume(0.35f);
  music.set_mute(engine.prefs().get_int("Sound", 1) != 1);
  music.set_autoplay(true);
}

void build_main_menu(Engine& engine) {
  Object& canvas = build_stage(engine);
  build_music(engine);
  MainMenuSelectGame& menu = engine.create_object("MainMenuSelectGame").add_component<MainMenuSelectGame>();
  label(canvas, "Title", {0.05f, 0.90f}, {0.95f, 0.97f}, "playbox", 96, kInk, true);
  label(canvas, "Subtitle", {0.05f, 0.865f}, {0.95f, 0.905f}, "five little games", 40, kSoftInk, false);
  // Five rows share the space between the title and the bottom edge, whatever the phone's shape.
  constexpr float kTop = 0.845f;
  constexpr float kBottom = 0.03f;
  constexpr float kRow = (kTop - kBottom) / 5.0f;
  const auto games = device::game_catalogue();
  for (std::size_t i = 0; i < games.size(); ++i) {
    const float top = kTop - kRow * static_cast<float>(i);
    game_card(canvas, menu, i, {0.05f, top - kRow + 0.012f}, {0.95f, top - 0.006f});
  }
}

}  // namespace pb::hub::screens
