// The preference store's file: whatever bytes it holds at start, the store opens (loading what it
// can, or moving the file aside), and a value saved then is there when the store opens again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/prefs.h"
#include "fuzz/fuzz_support.h"

namespace {
namespace fs = std::filesystem;

// One folder for the whole run, emptied before each input; in memory where the system has it.
const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "playbox-fuzz-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) pb::fuzz::broken("no temporary folder");
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return fs::path(pattern);
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  for (const auto& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
  const fs::path file = folder() / "prefs.sqlite";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    pb::PrefStore store(file);
    (void)store.get_int("Level");
    store.set_int("fuzz", 42);
    store.set_string("name", "after");
    store.commit();
  }
  const pb::PrefStore reopened(file);
  pb::fuzz::require(reopened.get_int("fuzz") == 42 && reopened.get_string("name") == "after",
                    "a value saved after opening this file was lost");
  return 0;
}
