// WAV clips: any bytes give a clip or a reason, never a crash, and never an allocation the file's
// own size does not bear out.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/audio.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  std::string error;
  const auto clip = pb::AudioClip::from_wav_bytes(data, size, "fuzz.wav", &error);
  if (!clip) {
    pb::fuzz::require(!error.empty(), "a WAV refused without a reason");
    return 0;
  }
  pb::fuzz::require(clip->channels() > 0 && clip->frequency() > 0, "a clip without channels or rate");
  pb::fuzz::require(std::isfinite(clip->length()) && clip->length() >= 0.0f, "a clip of no sensible length");
  return 0;
}
