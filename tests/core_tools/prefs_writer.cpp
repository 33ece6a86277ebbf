// prefs_writer <file> [--create-at-first-commit]: writes frames into a preference store until
// killed, for the kill tests; the option makes a missing file at the first commit, as the engine does.
//
// Frame n sets "frame" = n, "k<n % 50>" = n, "tag" = "frame-<n>" and "half" = n / 2, commits, and
// only then prints n, so every number the parent reads belongs to a committed frame. It continues
// from the frame the file already holds, which keeps the sequence of committed frames unbroken
// across kills.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/prefs.h"

int main(int argc, char** argv) {
  const bool at_first_commit = argc == 3 && std::string(argv[2]) == "--create-at-first-commit";
  if (argc != 2 && !at_first_commit) {
    std::fprintf(stderr, "usage: prefs_writer <file> [--create-at-first-commit]\n");
    return 2;
  }
  pb::PrefStore store(argv[1],
                      at_first_commit ? pb::PrefStore::Creation::AtFirstCommit : pb::PrefStore::Creation::AtOnce);
  int n = store.get_int("frame", 0);
  // A parent that dies closes the pipe, and the next print ends the writer; this is only a backstop,
  // far beyond what the test waits for on the slowest machine.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < give_up) {
    ++n;
    store.set_int("frame", n);
    store.set_int("k" + std::to_string(n % 50), n);
    store.set_string("tag", "frame-" + std::to_string(n));
    store.set_float("half", static_cast<float>(n) * 0.5f);
    store.commit();
    if (std::printf("%d\n", n) < 0 || std::fflush(stdout) != 0) return 1;
  }
  return 0;
}
