/*
 * Turns a racer's contact with the player's zone into a knock-out: it counts the kill, updates the
 * counter, lets AiBehaviour::ShootAndKill throw the racer off, then plays the hit effects. A
 * racer's box collider doubles as the mark that it was counted.
 */
#include "games/slide_race/kill_other_player.h"

#include <string>

#include "engine/motion/juice.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/ai_behaviour.h"
#include "games/slide_race/race_effects.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

void KillOtherPlayer::on_overlap(Collider& other) {
  Object& racer = other.object();
  if (!racer.has_tag("Ai")) return;
  BoxCollider* box = racer.get_component<BoxCollider>();
  if (box != nullptr) {
    // One contact counts once: a racer whose box is off was counted already.
    if (!box->enabled()) return;
    // Switched off before counting, so a second overlap returns at the check above.
    box->set_enabled(false);
  }
  ++RaveluneGlobal::Killed;
  if (RaveluneGlobal* global = RaveluneGlobal::on_main_camera(engine())) {
    Object* panel = global->KillText.get();
    // The text sits on the panel's first child, but the punch scales the whole panel.
    if (Object* label = panel != nullptr && panel->child_count() > 0 ? panel->child(0) : nullptr) {
      if (Text* t = label->get_component<Text>()) t->set_text("Kill : " + std::to_string(RaveluneGlobal::Killed));
      juice::punch_scale(*panel, 0.25f, 0.3f);
    }
  }
  if (auto* ai = racer.get_component<AiBehaviour>()) ai->ShootAndKill();
  RaceEffects::play(RaceSound::Hit);
  RaceEffects::splash(other.object().position() - vec3(0.0f, 2.0f, 0.0f), 50);
  juice::shake(engine(), 0.25f, 0.25f);
  juice::hit_stop(engine(), 0.05f);
}

}  // namespace pb::slide
