// The round controller: wheels in, balls out, hearts, gems, tries, level end and failure.
#include "games/wheel_shooting/ball_script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/particles.h"
#include "engine/motion/juice.h"
#include "engine/motion/tween.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_rect.h"
#include "games/wheel_shooting/circle_turns.h"
#include "games/wheel_shooting/color_script.h"
#include "games/wheel_shooting/colorchanger.h"
#include "games/wheel_shooting/gads.h"
#include "games/wheel_shooting/levels_handler_script.h"
#include "games/wheel_shooting/wheel_objects.h"

namespace pb::wheel {

namespace {

// Runs a round of shooting at wheels. ResetGame builds the first wheel and the counters from
// stored values, HitBall spends the balls, and the last ball schedules MakeNewCircle, which brings
// the next wheel or starts the level's end. FailGame stops play; ReviveFun then replaces the
// current wheel, while DelAllCircles clears them all and starts again. GameFail blocks shots and
// new wheels both after a failure and during the win sequence. Wheels are found by a name made
// from circleno, so that number must be right before a wheel is made or looked up.
constexpr vec3 kFirstWheelAt{0.0f, 2.98f, 23.0f};
constexpr vec3 kNextWheelAt{0.0f, 20.0f, 23.0f};
constexpr vec3 kShotFrom{0.0f, 0.0f, -8.0f};
// Wheels already standing move down by this much whenever a new one comes in: a wheel resting at 0
// is at -2.98 after one change and at -5.96 after two.
constexpr float kWheelStep = 2.98f;
constexpr float kBallIconSpacing = 75.0f;

void set_number(const Ref<Text>& text, int n) {
  if (Text* t = text.get()) t->set_text(std::to_string(n));
}

// Gives null when the object or its source is absent; callers then simply play nothing.
AudioSource* named_source(const Engine& engine, std::string_view name) {
  Object* o = engine.find(name);
  return o != nullptr ? o->get_component<AudioSource>() : nullptr;
}

bool stored_on(Engine& engine, std::string_view key) { return engine.prefs().get_int(key) == 1; }

void stop_wheel(Object& wheel) {
  if (CircleTurn* turn = wheel.get_component<CircleTurn>()) turn->stop_turning();
}

}  // namespace

void BallScript::reset_class_state() {
  oneColor = Color::clear();
  rotationSpeed = 130;
  rotationTime = 3.0f;
  currentCircleNo = 0;
  CircleCount = 0;
}

void BallScript::fill_pools() {
  // Enough for the balls in flight at the quickest taps and for a level's seven wheels: the first is
  // template 0 or 1, the others draw 1, 2 or 3 (3 then draws its swing), so a kind rarely needs
  // more than this. A pool that runs short grows once and keeps the new object from then on.
  const auto fill = [this](std::optional<services::VorlixPoolSimple>& pool, std::string name, const Template* source,
                           int size) { pool.emplace(engine(), std::move(name), source, size, true); };
  fill(ball_pool_, "balls", ball, 8);
  for (const Ref<Object>& b : ball_pool_->pooledObjects) {
    if (colorchanger* c = b.get() != nullptr ? b->get_component<colorchanger>() : nullptr) c->pooled = true;
  }
  fill(splash_pool_, "splashes", engine().registry().find_template(kSplashTemplate), 3);
  // The built scale is read before any splash has been used, since take_splash and release_splash
  // both restore it from here.
  if (!splash_pool_->pooledObjects.empty() && splash_pool_->pooledObjects[0])
    splash_scale_ = splash_pool_->pooledObjects[0]->local_scale();
  constexpr std::array<int, kWheelKinds> kWheelsOfKind{1, 7, 6, 4, 4};
  for (int kind = 0; kind < kWheelKinds; ++kind) {
    const auto k = static_cast<std::size_t>(kind);
    fill(wheel_pools_[k], "wheels", &wheel_kind_template(kind), kWheelsOfKind[k]);
  }
}

// Callers place the object first and activate it themselves, so it is not seen at the spot where
// its last use ended.
Object* BallScript::take_from(std::optional<services::VorlixPoolSimple>& pool) {
  return pool ? pool->GetPooledObject(false) : nullptr;
}

void BallScript::on_start() {
  googlaAds = engine().find_first<GAds>();
  scratch_.reserve(16);
  // The pools must be filled before ResetGame, which takes the first wheel from them.
  fill_pools();
  GameFail = false;
  failed_ = false;
  ResetGame();
  show_gems();
  start_routine(HoldShotsTillTheWheelArrives());
}

bool BallScript::on_back() {
  Log::info("Back ");
  show(GameExitPanel, true);
  // The menu behind keeps the exit dialog's own state; the press goes on to it.
  return false;
}

void BallScript::play_music(bool on) {
  AudioSource* music = named_source(engine(), "gameplaySound");
  if (music == nullptr) return;
  if (!on) {
    music->stop();
  } else if (!music->is_playing()) {
    music->play();
  }
}

void BallScript::show_gems() { set_number(GemsText, engine().prefs().get_int("Gems")); }

void BallScript::show_tries(int tries) { set_number(TriesText, tries); }

void BallScript::show_boost_button(bool on) {
  show(boostButton, on);
  show(UpdateBoost, !on);
}

// An index outside ChangingColors falls back to ColorScript::color_of. The index is remembered so
// that UpdateColors can look up the same place in a new list.
void BallScript::take_wheel_colour(int index) {
  colour_index_ = index;
  oneColor = index >= 0 && static_cast<std::size_t>(index) < ChangingColors.size()
                 ? ChangingColors[static_cast<std::size_t>(index)]
                 : ColorScript::color_of(index);
  apply_colour();
}

// Hands oneColor on to the sprite, the splash material and LevelsHandlerScript. Whoever changes
// oneColor has to call this, or those three keep the old colour.
void BallScript::apply_colour() {
  if (SpriteRenderer* s = spr.get()) s->color = oneColor;
  if (splashMat) splashMat->set_color(oneColor);
  LevelsHandlerScript::CurrentColor = oneColor;
}

Object* BallScript::make_wheel(int template_number, const vec3& at) {
  Object* wheel = take_from(wheel_pools_[static_cast<std::size_t>(draw_wheel_kind(template_number))]);
  if (wheel == nullptr) {
    Log::error("BallScript: no wheel template {}; register the game's templates.", template_number);
    return nullptr;
  }
  // A wheel from the pool may still carry hidden segments and a tinted disc from finish_wheel, so
  // it is restored before it is shown.
  make_like_new(*wheel);
  wheel->set_position(at);
  wheel->set_rotation(quat(1.0f, 0.0f, 0.0f, 0.0f));
  wheel->set_active(true);
  // The pattern comes back to life here: it drops the wheel in again from where it now stands.
  if (CircleTurn* turn = wheel->get_component<CircleTurn>()) turn->set_enabled(true);
  // The name comes from circleno, not from the template number, and later lookups depend on it.
  // MakeNewCircle therefore raises circleno before calling this.
  wheel->set_name(wheel_name(circleno));
  return wheel;
}

void BallScript::release_wheel(Object& wheel) {
  stop_wheel(wheel);
  // A move still running would go on shifting the wheel after the pool had handed it out again.
  tweens(engine()).kill_tweens_of(wheel);
  wheel.set_active(false);
}

Object* BallScript::take_splash(const vec3& at, const quat& rotation, Object& segment) {
  Object* splash = take_from(splash_pool_);
  if (splash == nullptr) return nullptr;
  // As built, whatever its last wheel did to it; it hangs under the wheel (turning with it) rather
  // than the segment, whose paint pops its scale and whose children stay its gem alone.
  Object& holder = segment.parent() != nullptr ? *segment.parent() : segment;
  // Detached first, so the built scale is set without a parent's scale mixed in; only then is the
  // splash hung under its new holder and placed.
  splash->set_parent(nullptr, false);
  splash->set_local_scale(splash_scale_);
  splash->set_parent(&holder);
  splash->set_position(at);
  splash->set_rotation(rotation);
  splash->set_active(true);
  return splash;
}

void BallScript::release_splash(Object& splash) {
  splash.set_active(false);
  // Off the wheel, back to its built size.
  splash.set_parent(nullptr, false);
  splash.set_local_scale(splash_scale_);
}

// Starts a level from its first wheel. LevelsHandlerScript must already hold the level's counts,
// so callers that change or restart a level run UpgradeLevel before this. Old wheels are not
// removed here; callers release them first.
void BallScript::ResetGame() {
  if (stored_on(engine(), "music")) play_music(true);

  const int tries = engine().prefs().get_int("SlowTries");
  show_tries(tries);
  show_boost_button(tries > 0);

  ChangingColors = ColorScript::ColorArray;

  currentCircleNo = 0;
  circleno = 0;
  heartsno = 0;
  CircleCount = 1;
  // The colour is chosen before changeballsCount, which tints the ball icons with it.
  take_wheel_colour(0);

  changeballsCount();

  // From a stored level of 7 the first wheel has number 1 and so gets obstacles; below that it has
  // number 0, which MakeHurdles turns away.
  if (engine().prefs().get_int("C_Level") >= 7) circleno = 1;

  // The first wheel keeps colour 0 of the list even where its number is 1.
  newCircle = make_wheel(circleno, kFirstWheelAt);
  apply_colour();
  currentCircleNo = circleno;

  // A stored zero is raised to one, so a level starts with at least that heart. With 2 stored,
  // icons 0 and 1 are shown and the rest hidden.
  if (engine().prefs().get_int("hearts") == 0) engine().prefs().set_int("hearts", 1);
  heartsno = engine().prefs().get_int("hearts");
  for (std::size_t i = 0; i < Hearts.size(); ++i) show(Hearts[i], static_cast<int>(i) < heartsno);

  MakeHurdles();
}

void BallScript::changeballsCount() {
  ballscount = LevelsHandlerScript::ballsCount;
  Log::info("Balls Count  : {}", ballscount);
  if (Object* d = Dummyball.get()) tint(*d, oneColor);
  set_number(total_balls_text, LevelsHandlerScript::totolCircles);
  set_number(count_balls_text, CircleCount);
  if (Text* t = levelText.get()) t->set_text("LEVEL " + std::to_string(LevelsHandlerScript::currentLevel));
  for (const Ref<Image>& icon : balls) {
    if (Image* i = icon.get()) i->set_enabled(false);
  }
  // Kept between 0 and the number of icons: a wheel with more balls than icons lights them all,
  // while ballscount keeps the full number.
  const int shown = std::min(std::max(ballscount, 0), static_cast<int>(balls.size()));
  // Example for four icons: the offsets from the middle are -1.5, -0.5, 0.5 and 1.5, so they stand
  // at -112.5, -37.5, 37.5 and 112.5.
  for (int i = 0; i < shown; ++i) {
    if (Image* icon = balls[static_cast<std::size_t>(i)].get()) {
      icon->set_enabled(true);
      icon->color = oneColor;
      // The row is centred on the wheel's full count; it empties from its last icon.
      if (UiRect* rect = icon->ui_rect())
        rect->anchored_position.x = (static_cast<float>(i) - 0.5f * static_cast<float>(shown - 1)) * kBallIconSpacing;
    }
  }
}

void BallScript::MakeHurdles() {
  Log::info("Circle No : {}", circleno);
  // Only wheels 1 to 7 get obstacles; any other number leaves the wheel bare.
  if (circleno < 1 || circleno > 7) return;
  LevelsHandlerScript* levels = engine().find_first<LevelsHandlerScript>();
  if (levels == nullptr) {
    Log::error("BallScript: no LevelsHandlerScript in the scene; the wheel gets no obstacles.");
    return;
  }
  levels->make_hurdles(circleno);
}

bool BallScript::wheel_in_place() const {
  // Every wheel drops to height 0 (a wheel taken from its pool starts its drop only in its first
  // frame, so the height tells where its pattern may not yet have begun).
  const Object* wheel = find_wheel(engine(), circleno);
  // A wheel that cannot be found counts as in place, so the shoot button is not held back for
  // good. The small tolerance allows for a drop that ends just off 0.
  return wheel == nullptr || std::abs(wheel->position().y) < 1e-3f;
}

void BallScript::clear_balls() {
  for (colorchanger* c : engine().find_all<colorchanger>()) c->remove_ball();
}

Routine BallScript::HoldShotsTillTheWheelArrives() {
  // A wheel still dropping in (a level's first, a revived or a restarted one) is above the line of
  // fire: a ball shot now would fly on through nothing and cost the wheel one of its balls.
  show(btn, false);
  co_await until([this] { return wheel_in_place(); });
  // The play may have failed during the wait, in which case the button stays hidden.
  if (!GameFail) show(btn, true);
}

void BallScript::HitBall() {
  if (GameFail) return;
  show(boostParti, false);
  Log::info("RUNN");
  // Tested before the count goes down, so 1 means this shot is the wheel's last. The next wheel is
  // scheduled 0.4 seconds ahead, and MakeNewCircle tests GameFail again when it runs, so a last
  // ball that misses brings no new wheel.
  if (ballscount <= 1) {
    call_after(&BallScript::MakeNewCircle, 0.4f);
    // The button is away for one second, which covers the 0.4 second delay and the 0.5 second step
    // down of the old wheels.
    start_routine(HideBtn());
  }
  if (ball != nullptr) {
    Object* taken = take_from(ball_pool_);
    // If the pool gives nothing, a ball is built on the spot, so the shot is not lost.
    if (taken == nullptr) taken = &engine().instantiate(*ball);
    Object& shot = *taken;
    // A reused ball is restored before it is placed, activated and pushed, so nothing of its last
    // flight is carried into this one.
    if (colorchanger* c = shot.get_component<colorchanger>()) c->make_like_new();
    shot.set_position(kShotFrom);
    shot.set_rotation(quat(1.0f, 0.0f, 0.0f, 0.0f));
    shot.set_active(true);
    tint(shot, oneColor);
    if (Rigidbody* body = shot.get_component<Rigidbody>()) {
      body->add_force(vec3(0.0f, 0.0f, 1.0f) * static_cast<float>(speed), ForceKind::Impulse);
    }
  }
  if (AudioSource* s = shotSound.get(); s != nullptr && stored_on(engine(), "sound")) s->play();
  if (Object* d = Dummyball.get()) juice::squash_stretch(*d, -0.35f, 0.25f);
  if (Object* puff = engine().find("MuzzleBurst")) {
    if (ParticleSystem* p = puff->get_component<ParticleSystem>()) p->emit(12);
  }
  --ballscount;
  Log::info("Balls Count : {}", ballscount);
  // After the decrement the count is the index of the last lit icon: going from 4 to 3 darkens
  // icon 3. With more balls than icons, the first shots darken none.
  if (ballscount >= 0 && ballscount < static_cast<int>(balls.size())) {
    if (Image* icon = balls[static_cast<std::size_t>(ballscount)].get()) icon->set_enabled(false);
  }
}

Routine BallScript::HideBtn() {
  if (GameFail) co_return;
  show(btn, false);
  co_await seconds(1.0f);
  show(btn, true);
}

Routine BallScript::CircleEffectFun() {
  co_await seconds(0.4f);
  show(CircleEffect, true);
  if (stored_on(engine(), "sound")) {
    if (AudioSource* s = named_source(engine(), "wheelSound")) s->play();
  }
  co_await seconds(0.8f);
  show(CircleEffect, false);
}

// Turns a wheel into a plain disc in the current colour and stops it. Call it before
// take_wheel_colour, or the finished wheel is painted in the next one's colour.
void BallScript::finish_wheel(Object& wheel, bool hide_segments) {
  for (int i = 0; i < kSegments; ++i) {
    // A finished wheel shows as one filled disc: its obstacles are the player's paint now.
    if (Object* mark = obstacle_mark(wheel, i)) mark->set_active(false);
    Object* segment = segment_of(wheel, i);
    if (segment == nullptr) continue;
    // Deactivating a segment takes its children with it; switching off only the renderer leaves
    // the object and its children active, as the level's end asks for.
    if (hide_segments) {
      segment->set_active(false);
    } else {
      show_renderer(*segment, false);
    }
  }
  if (Object* disc = segment_of(wheel, kDiscChild)) tint(*disc, oneColor);
  stop_wheel(wheel);
}

void BallScript::MakeNewCircle() {
  // CircleCount includes the wheel in play, so at 3 of 3 there is no next wheel and the level ends
  // instead.
  if (CircleCount >= LevelsHandlerScript::totolCircles) {
    if (!GameFail) CheckCompleteStatus();
    return;
  }
  if (GameFail) return;
  start_routine(CircleEffectFun());
  // The wheels are gathered before the new one is made, so only the old ones take the step down.
  engine().find_all_with_tag(kWheelTag, scratch_);
  if (Object* current = find_wheel(engine(), circleno)) finish_wheel(*current, true);
  for (Object* w : scratch_) {
    tweens(engine()).move_by(*w, vec3(0.0f, -kWheelStep, 0.0f), 0.5f).ease(Ease::Spring);
  }
  // Everything below refers to the new wheel: its name, colour and obstacles all come from the
  // raised number, so finish_wheel has to run above this line.
  ++circleno;
  currentCircleNo = circleno;
  // The next wheel asks for one ball more. changeballsCount copies the number into ballscount
  // further down, once the colour and CircleCount it also shows are up to date.
  ++LevelsHandlerScript::ballsCount;
  make_wheel(Random::range(1, 4), kNextWheelAt);
  take_wheel_colour(circleno);
  MakeHurdles();
  ++CircleCount;
  changeballsCount();
  lastBallsCount = LevelsHandlerScript::ballsCount;
}

void BallScript::CheckCompleteStatus() {
  if (CircleCount < LevelsHandlerScript::totolCircles) return;
  Log::info("Increase Level");
  start_routine(LevelCompleScreen());
  if (stored_on(engine(), "sound")) {
    if (AudioSource* s = completeSound.get()) s->play();
    play_music(false);
  }
}

Routine BallScript::LevelCompleScreen() {
  show(CompleteEffect, true);
  // Set during a win too, because it is what makes HitBall and MakeNewCircle refuse. It is cleared
  // at the end, after ResetGame has built the next level.
  GameFail = true;
  if (Object* effect = CompleteEffect.get()) {
    // The level's first wheel is number 0 or 1, depending on the stored level in ResetGame, so
    // both names are tried.
    Object* first = find_wheel(engine(), 0);
    if (first == nullptr) first = find_wheel(engine(), 1);
    if (first != nullptr) effect->set_position(first->position());
  }
  if (Object* current = find_wheel(engine(), circleno)) finish_wheel(*current, false);
  show(btn, false);
  juice::shake(engine(), 0.15f, 0.4f);
  co_await seconds(2.0f);

  show(levelCompleteDial, true);
  if (Text* t = LevelCompleteText.get()) t->set_text(std::to_string(LevelsHandlerScript::currentLevel));
  if (Object* dial = levelCompleteDial.get()) juice::punch_scale(*dial, 0.12f, 0.35f);
  co_await seconds(1.0f);

  show(CompleteEffect, false);
  engine().find_all_with_tag(kWheelTag, scratch_);
  // All wheels go back before ResetGame, which takes its first wheel from the same pools and gives
  // it a number an old wheel may still bear.
  for (Object* w : scratch_) release_wheel(*w);
  co_await seconds(1.0f);

  // Raised before ResetGame reads it: going from 6 to 7 gives the coming level's first wheel
  // obstacles.
  engine().prefs().add_int("C_Level", 1);
  if (LevelsHandlerScript* levels = engine().find_first<LevelsHandlerScript>()) levels->UpgradeLevel();
  ResetGame();
  show(levelCompleteDial, false);
  show(StartGameScreen, true);
  GameFail = false;
  start_routine(HoldShotsTillTheWheelArrives());
}

void BallScript::FailGame() {
  // Two balls in flight can both miss; the play fails once.
  if (failed_) return;
  if (stored_on(engine(), "sound")) {
    if (AudioSource* s = gamefailSound.get()) s->play();
    play_music(false);
  }
  GameFail = true;
  // Kept apart from GameFail, which a win sets as well; this one marks a failure alone and is
  // cleared by a revive or a restart.
  failed_ = true;
  call_after(&BallScript::Faill, 1.0f);
  show(btn, false);
  StopCircle();
  juice::shake(engine(), 0.35f, 0.45f);
}

void BallScript::StopCircle() {
  if (Object* wheel = find_wheel(engine(), circleno)) stop_wheel(*wheel);
}

void BallScript::Faill() {
  const int a = engine().prefs().get_int("AdCall");
  // The line is logged on even counts, so from a stored 0 it appears at the first, third and fifth
  // failure.
  if (a % 2 == 0) Log::info("Show Ad");
  engine().prefs().add_int("AdCall", 1);
  show(FailedScreen, true);
  if (Object* screen = FailedScreen.get()) juice::punch_scale(*screen, 0.1f, 0.3f);
}

void BallScript::ReviveFun() {
  Log::info("Last Count : {}", lastBallsCount);
  // The failed wheel is released before its replacement is made, because both go by the same
  // circleno and a lookup has to find the new one.
  if (Object* wheel = find_wheel(engine(), circleno)) release_wheel(*wheel);
  clear_balls();
  // Must be false before MakeNewCircleOnRevive, which otherwise returns without making a wheel.
  GameFail = false;
  failed_ = false;
  MakeNewCircleOnRevive();
  start_routine(HoldShotsTillTheWheelArrives());
  start_routine(SayHeartsLeft());
  show(FailedScreen, false);
  if (stored_on(engine(), "music")) play_music(true);
}

// Rebuilds the wheel under its old number. Neither CircleCount nor LevelsHandlerScript::ballsCount
// is raised here, so the wheel takes the same place in the level, and changeballsCount hands out
// its balls afresh.
void BallScript::MakeNewCircleOnRevive() {
  if (GameFail) return;
  start_routine(CircleEffectFun());
  make_wheel(Random::range(1, 4), kNextWheelAt);
  take_wheel_colour(circleno);
  MakeHurdles();
  changeballsCount();
}

void BallScript::DelAllCircles() {
  engine().find_all_with_tag(kWheelTag, scratch_);
  for (Object* w : scratch_) release_wheel(*w);
  clear_balls();
  GameFail = false;
  failed_ = false;
  // C_Level is left as it is here, unlike at a level's end, so the restart counts no level as won.
  if (LevelsHandlerScript* levels = engine().find_first<LevelsHandlerScript>()) levels->UpgradeLevel();
  ResetGame();
  show(FailedScreen, false);
  start_routine(HoldShotsTillTheWheelArrives());
}

void BallScript::HeartsLow() {
  // The stored value, not a copy from the level start: the extra-heart control may have changed it.
  const int stored = engine().prefs().get_int("hearts");
  if (stored <= 0) return;
  // The lowered number is also the index of the icon to hide: from 3 stored hearts it becomes 2,
  // and icon 2, the third, goes. The same index picks the heart that floats away.
  heartsno = stored - 1;
  engine().prefs().set_int("hearts", heartsno);
  if (static_cast<std::size_t>(heartsno) < Hearts.size()) show(Hearts[static_cast<std::size_t>(heartsno)], false);
  start_routine(HeartLeaves(heartsno));
}

Routine BallScript::HeartLeaves(int heart) {
  Image* ghost = heart >= 0 && static_cast<std::size_t>(heart) < LeavingHearts.size()
                     ? LeavingHearts[static_cast<std::size_t>(heart)].get()
                     : nullptr;
  UiRect* rect = ghost != nullptr ? ghost->ui_rect() : nullptr;
  if (rect == nullptr) co_return;
  // Colour and size are kept so the image can be put back at the end for the next loss.
  const Color colour = ghost->color.with_alpha(1.0f);
  const vec2 size = rect->size_offset;
  constexpr float kSeconds = 0.7f;
  ghost->object().set_active(true);
  // Runs on unscaled time, so slow motion does not stretch it. Halfway, at 0.35 seconds, k is 0.5:
  // half transparent, 55 units up and 1.3 times the size.
  for (float t = 0.0f; t < kSeconds; t += engine().time().unscaled_delta()) {
    const float k = t / kSeconds;
    ghost->color = colour.with_alpha(1.0f - k);
    rect->anchored_position = vec2(0.0f, 110.0f * k);
    rect->size_offset = size * (1.0f + 0.6f * k);
    co_await next_frame();
  }
  ghost->object().set_active(false);
  ghost->color = colour;
  rect->anchored_position = vec2(0.0f);
  rect->size_offset = size;
}

Routine BallScript::SayHeartsLeft() {
  const int left = engine().prefs().get_int("hearts");
  if (Text* t = HeartsLeftText.get()) {
    t->set_text(left <= 0 ? std::string("No heart to spare")
                          : std::to_string(left) + (left == 1 ? " heart left" : " hearts left"));
  }
  show(HeartsLeft, true);
  co_await seconds(1.8f);
  show(HeartsLeft, false);
}

void BallScript::AddOneGem() {
  engine().prefs().add_int("Gems", 1);
  show_gems();
  if (Text* t = GemsText.get()) juice::punch_scale(t->object(), 0.35f, 0.3f);
}

void BallScript::SLowDownTime() {
  const int t = engine().prefs().get_int("SlowTries");
  Log::info("Tries : {}", t);
  if (t > 0) {
    show(boostParti, true);
    engine().prefs().set_int("SlowTries", t - 1);
    show_tries(t - 1);
    engine().time().set_time_scale(0.5f);
    // With tries left the boost button stays. The last try, or a press with none, goes on to swap
    // it for the update button.
    if (t != 1) return;
  }
  show_boost_button(false);
}

void BallScript::updateBoostButtonClicked() {
  engine().prefs().add_int("SlowTries", 5);
  show_tries(engine().prefs().get_int("SlowTries"));
  show_gems();
  show(BoostScreen, false);
  show_boost_button(true);
}

void BallScript::UpdateColors() {
  ChangingColors = ColorScript::ColorArray;
  Log::info("Update colors");
  // A wheel no ball has been shot at yet is the next one the player plays: it takes the new list
  // now, obstacles and the balls left included. A wheel in play keeps its colour to its end.
  if (GameFail || ballscount != LevelsHandlerScript::ballsCount) return;
  // The same index is read from the new list, so the wheel keeps its place in the order of
  // colours.
  take_wheel_colour(colour_index_);
  if (Object* wheel = find_wheel(engine(), circleno)) {
    for (int i = 0; i < kSegments; ++i) {
      Object* segment = segment_of(*wheel, i);
      // Only segments tagged as painted are recoloured, each with its obstacle mark; the others
      // keep their look.
      if (segment == nullptr || !segment->has_tag(kPaintedTag)) continue;
      tint(*segment, oneColor);
      if (Object* mark = obstacle_mark(*wheel, i)) tint(*mark, obstacle_mark_colour(oneColor));
    }
  }
  // No ball has been spent at this point, so refilling the row only recolours it and gives no shot
  // back.
  changeballsCount();
}

void BallScript::NoAdsfun() { start_routine(NoAdsRoutine()); }

Routine BallScript::NoAdsRoutine() {
  show(NoAds, true);
  co_await seconds(1.0f);
  show(NoAds, false);
}

}  // namespace pb::wheel
