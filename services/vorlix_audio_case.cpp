// Play handles of the audio controller.
#include "services/vorlix_audio_case.h"

#include "engine/core/log.h"
#include "engine/motion/tween.h"
#include "services/vorlix_audio_controller.h"

namespace pb::services {

VorlixAudioCase::VorlixAudioCase(std::shared_ptr<const AudioClip> clip, AudioSource* audioSource, AudioType audioType)
    : source(audioSource), type(audioType) {
  if (source) source->set_clip(std::move(clip));
}

VorlixAudioCase& VorlixAudioCase::OnComplete(std::function<void()> callback) {
  onAudioEnded = std::move(callback);
  VorlixAudioController* controller = VorlixAudioController::instance;
  if (controller == nullptr || !source) return *this;
  const float length = source->clip() ? source->clip()->length() : 0.0f;
  // The wait keeps the case alive until it calls back or the play is stopped, so a caller may
  // drop its handle at once (PlaySmartSound(clip)->OnComplete(done)). Stop() ends the wait, which
  // lets the case go.
  std::shared_ptr<VorlixAudioCase> self = weak_from_this().lock();
  if (!self) {
    Log::error("[AudioController]: OnComplete on a play handle not made by the controller; it never calls back.");
    return *this;
  }
  if (endWait) controller->stop_routine(endWait);  // one callback: the latest
  endWait = controller->start_end_wait(length, [self] {
    self->endWait = {};
    if (self->onAudioEnded) self->onAudioEnded();
  });
  return *this;
}

void VorlixAudioCase::Play() {
  if (source) source->play();
}

void VorlixAudioCase::Stop() {
  if (source) source->stop();
  if (endWait) {
    if (VorlixAudioController* controller = VorlixAudioController::instance) controller->stop_routine(endWait);
    endWait = {};
  }
}

namespace {
// A fade on the source's own engine; a source of none (detached) has nothing to fade it.
void fade(AudioSource& s, float value, float time, bool stop) {
  Engine* e = s.object().engine();
  if (e == nullptr) return;
  AudioSource* p = &s;
  Tween t = tweens(*e).tween_float(
      s, [p] { return p->volume(); }, [p](float v) { p->set_volume(v); }, value, time);
  if (stop) t.on_complete([p] { p->stop(); });
}
}  // namespace

void VorlixAudioCase::FadeOut(float value, float time, bool stop) {
  if (AudioSource* s = source.get()) fade(*s, value, time, stop);
}

void VorlixAudioCase::FadeIn(float value, float time) {
  if (AudioSource* s = source.get()) fade(*s, value, time, false);
}

}  // namespace pb::services
