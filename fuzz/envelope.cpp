// The encryption envelope: the input is a key, a line break, then the text to decrypt. Damaged text
// or a wrong key gives nothing; the input itself, encrypted under the key, always decrypts again.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "services/vorlix_serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pb::services::VorlixSerializer;
  pb::fuzz::quiet();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = input.find('\n');
  const std::string_view key = input.substr(0, nl);
  const std::string_view text = nl == std::string_view::npos ? std::string_view{} : input.substr(nl + 1);
  (void)VorlixSerializer::TryDecrypt(text, key);
  const std::string sealed = VorlixSerializer::Encrypt(text, key);
  pb::fuzz::require(VorlixSerializer::TryDecrypt(sealed, key).has_value(), "an envelope we sealed does not open");
  return 0;
}
