// WinnerText.
#include "games/arena_brawl/winner_text.h"

#include "engine/core/engine.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

void WinnerText::on_create() { txt = object().get_component<Text>(); }

void WinnerText::on_frame() {
  if (!camera_) camera_ = CameraFollow::of(engine());
  const CameraFollow* cam = camera_.get();
  // Without a camera there is no player count to compare with, so the caption reads as eliminated.
  const bool won = cam && Global::KillsNumber == cam->PlayersAmount;
  const std::string_view name = stored_string(engine().prefs(), "Name");
  const std::string_view tail = won ? " Won The Party !" : " Have Been Eliminated";
  const std::string& now = txt->text();
  // Compared in parts so that an unchanged caption builds no new string each frame. The length
  // test is needed too: start and end alone would also match a text with something extra between
  // them.
  if (now.size() == name.size() + tail.size() && now.starts_with(name) && now.ends_with(tail)) return;
  std::string s(name);
  s.append(tail);
  txt->set_text(s);
}

void WinnerText::gotomainmenu() { engine().load_scene("MainMenu"); }

}  // namespace pb::arena
