/*
 * Keeps the race-wide flags, swaps the rider's model, stores the typed name and starts the race by
 * enabling the spline followers and gliding the camera to its race pose. The scene builder puts it
 * on the main camera and fills its references, so the object it moves at the start is the camera
 * itself.
 */
#include "games/slide_race/ravelune_global.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/race_effects.h"

namespace pb::slide {

void RaveluneGlobal::on_create() {
  Killed = 0;
  PlayerFinished = 0;
  PlayerInsideTheSlide = true;
  applyforce = false;
  GameStarted = false;
}

RaveluneGlobal* RaveluneGlobal::on_main_camera(Engine& engine) {
  Camera* cam = Camera::primary(engine);
  RaveluneGlobal* global = cam != nullptr ? cam->object().get_component<RaveluneGlobal>() : nullptr;
  if (global == nullptr) Log::error("RaveluneGlobal: the main camera carries none; the race state is out of reach.");
  return global;
}

// Reaches the ring through first children, body to holder to ring, so the scene must keep that
// order. Under the ring, children 0 and 1 are the camera anchor and the spray, and child 2 is the
// rider.
void RaveluneGlobal::switch_rider(const Template* model) {
  Object* body = SplineFollowerObject.get();
  Object* holder = body != nullptr && body->child_count() > 0 ? body->child(0) : nullptr;
  Object* ring = holder != nullptr && holder->child_count() > 0 ? holder->child(0) : nullptr;
  if (ring == nullptr) {
    Log::error("RaveluneGlobal: the player's body has no ring; the rider cannot change.");
    return;
  }
  if (auto* renderer = ring->get_component<MeshRenderer>(); renderer != nullptr && renderer->material()) {
    // The clone keeps the new colour off anything else drawn with the same material.
    renderer->set_material(renderer->material()->clone("slide/buoy"));
    if (!BuoyColor.empty())
      renderer->material()->set_color(
          BuoyColor[static_cast<std::size_t>(Random::range(0, static_cast<int>(BuoyColor.size())))]);
  }
  // Taken out of the ring at once, so the new model is child 2 in this very frame.
  if (ring->child_count() > 2) {
    Object* old = ring->child(2);
    old->set_parent(nullptr);
    destroy(*old);
  }
  if (model == nullptr) {
    Log::error("RaveluneGlobal: no rider template set.");
    return;
  }
  Object& rider = engine().instantiate(*model, ring);
  // A tween already running on the new rider would fight the pop from 0.4 to full size, so it ends
  // before that one starts.
  tweens(engine()).kill_tweens_of(rider);
  rider.set_local_scale(vec3(0.4f));
  tweens(engine()).scale(rider, 1.0f, 0.35f).ease(Ease::BackOut);
  RaceEffects::play(RaceSound::Pop);
  RaceEffects::splash(ring->position(), 25);
}

void RaveluneGlobal::SwitchToWomen() { switch_rider(Women); }
void RaveluneGlobal::SwitchToMan() { switch_rider(Man); }

// Saves the typed text whole and shortens only the label. Blank means empty or exactly one space,
// and is saved as the default name.
void RaveluneGlobal::GetInput(const std::string& typed) {
  const bool blank = typed.empty() || typed == " ";
  engine().prefs().set_string("Name", blank ? std::string(kDefaultName) : typed);
  if (Object* label = OurPlayerName.get()) {
    if (Text* t = label->get_component<Text>()) {
      t->set_text(std::string(first_characters(engine().prefs().get_string("Name", kDefaultName), kNameCharacters)));
    }
  }
}

void RaveluneGlobal::StartTheGame() {
  if (Object* k = KillText.get()) k->set_active(true);
  GameStarted = true;
  // Racers and player are built with their followers disabled, so they stay at their starts until
  // these loops and checks enable them.
  for (Object* racer : engine().find_all_with_tag("Ai")) {
    if (auto* f = racer->get_component<SplineFollower>()) f->set_enabled(true);
  }
  if (Object* body = SplineFollowerObject.get()) {
    if (auto* f = body->get_component<SplineFollower>()) f->set_enabled(true);
  }
  if (Object* menu = UiObject.get()) menu->set_active(false);
  Object& cam = object();
  // Must come before the two tweens below, or it would end them as well.
  tweens(engine()).kill_tweens_of(cam);
  if (Object* pose = newCamPos.get()) {
    // Pose and camera are both children of the player's body, so local values let the glide keep
    // up with the moving rider. The turn takes half as long as the move.
    tweens(engine()).move_local(cam, pose->local_position(), 1.0f).ease(Ease::QuadInOut);
    tweens(engine()).rotate_local(cam, pose->local_angles(), 0.5f);
  }
  RaceEffects::play(RaceSound::Whoosh);
}

void RaveluneGlobal::mm() { engine().load_scene("SampleScene"); }

void RaveluneGlobal::RaceAgain() { engine().load_scene("RaveluneScene"); }

}  // namespace pb::slide
