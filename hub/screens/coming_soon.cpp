// The card of a game still to come: its picture, title and tagline, and the way back to the hub.
#include <memory>
#include <string>

#include "device/back_to_home_button.h"
#include "device/game_catalogue.h"
#include "engine/ui/ui_rect.h"
#include "hub/screens/screens.h"

namespace pb::hub::screens {

void build_coming_soon(Engine& engine, std::size_t game) {
  Object& canvas = build_stage(engine);
  const auto& entry = device::game_catalogue()[game];
  Object& picture = ui::span(canvas, "Picture", {0.25f, 0.52f}, {0.75f, 0.52f});
  picture.get_component<UiRect>()->size_offset = {0.0f, 540.0f};
  draw_picture(picture, game);
  ui::text(canvas, "Title", {0.05f, 0.70f}, {0.95f, 0.80f}, entry.title, 96, true, kInk);
  ui::text(canvas, "Tagline", {0.05f, 0.40f}, {0.95f, 0.45f}, entry.tagline, 44, false, kSoftInk);
  ui::text(canvas, "ComingSoon", {0.05f, 0.33f}, {0.95f, 0.39f}, "Coming soon", 56, true, kInk);

  // The control is made before the behaviour it calls; the call finds it once both exist.
  auto home = std::make_shared<Ref<device::BackToHomeButton>>();
  ui::ButtonStyle style = card_style(game);
  style.font_size = 44;
  Button& back = ui::button(canvas, "BackToHomeButton", {0.25f, 0.14f}, {0.75f, 0.22f}, style, "Back to games",
                            "ClickBackToHomeButton", [home] {
                              if (device::BackToHomeButton* h = home->get()) h->ClickBackToHomeButton();
                            });
  *home = &back.object().add_component<device::BackToHomeButton>();
}

}  // namespace pb::hub::screens
