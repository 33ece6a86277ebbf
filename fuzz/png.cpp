// Screenshots read back: any bytes give a picture whose pixels fill it, or an empty one, never a
// crash, and never an allocation for more pixels than a screenshot can have.
#include <cstdint>

#include "engine/gfx/offscreen.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  const pb::gfx::Picture picture = pb::gfx::decode_png(data, size);
  if (picture.empty()) {
    pb::fuzz::require(picture.rgba.empty(), "an empty picture holding pixels");
    return 0;
  }
  pb::fuzz::require(picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4,
                    "a picture whose pixels do not fill it");
  pb::fuzz::require(static_cast<long long>(picture.width) * picture.height <= 4096LL * 4096LL,
                    "a picture larger than any screen");
  return 0;
}
