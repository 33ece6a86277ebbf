/*
 * Runs the playbox binary through the shell, waits for it to end, then turns the files it left
 * into values a test can check. Both runners send the log to a file and unpack the exit status
 * alike. The scene lookup then searches the dump that the fuller runner parsed.
 */
#include "tests/e2e/play_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pb {

namespace {
// The playbox binary: PLAYBOX_EXE, else the one this build made.
std::filesystem::path playbox_binary() {
  if (const char* p = std::getenv("PLAYBOX_EXE")) return p;
  return PLAYBOX_BUILT_EXE;
}
}  // namespace

PlayRun run_script(const std::string& script, const test::TempDir& dir, const std::string& scene,
                   const std::string& options, int seed) {
  const auto exe = playbox_binary();
  const auto out = dir.path() / "out.json";
  const auto err = dir.path() / "log.txt";
  // `options` goes in unquoted, so the shell splits it into separate flags; the paths are quoted
  // to survive spaces.
  const std::string cmd = "ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=0 \"" + exe.string() +
                          "\" --headless --seed " + std::to_string(seed) + " " + options + " " +
                          (scene.empty() ? "" : "--scene \"" + scene + "\" ") + "--data-dir \"" + dir.path().string() +
                          "\" --input \"" + PLAYBOX_E2E_SCRIPTS "/" + script + "\" --dump-prefs --dump-scene > \"" +
                          out.string() + "\" 2> \"" + err.string() + "\"";
  PlayRun run;
  const int rc = std::system(cmd.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::stringstream log;
  log << std::ifstream(err).rdbuf();
  run.log = log.str();
  std::ifstream dumps(out);
  try {
    // Each extraction stops after one JSON value, so the order must match the output: prefs first,
    // then scene. If the first fails, the scene stays null.
    dumps >> run.prefs >> run.scene;
  } catch (const nlohmann::json::exception& e) {
    ADD_FAILURE() << "the dumps are not two JSON objects: " << e.what() << "\n" << run.log;
  }
  std::ifstream analytics(dir.path() / "analytics.jsonl");
  for (std::string line; std::getline(analytics, line);) {
    // Parsing with exceptions off gives a discarded value for a malformed line, which is then
    // skipped.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("kind", "") == "app_event") run.events.push_back(j.value("event", ""));
  }
  return run;
}

int run_playbox(const std::string& arguments, std::string& log) {
  const test::TempDir dir;
  const auto err = dir.path() / "log.txt";
  const std::string cmd = "ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=0 \"" + playbox_binary().string() +
                          "\" " + arguments + " > /dev/null 2> \"" + err.string() + "\"";
  const int rc = std::system(cmd.c_str());
  std::stringstream text;
  text << std::ifstream(err).rdbuf();
  log = text.str();
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The result points into `scene`, so the dump must outlive it; the first match wins when names
// repeat.
const nlohmann::json* object_named(const nlohmann::json& scene, const std::string& name) {
  const char* key = name.find('/') == std::string::npos ? "name" : "path";
  for (const auto& o : scene["objects"]) {
    if (o.value(key, "") == name) return &o;
  }
  return nullptr;
}

}  // namespace pb
