// What the three serializer targets share: decode any bytes, read the tree into a typed record the
// way a game's save would, and check that a tree the decoder accepted survives its own encoding.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "services/vorlix_serializer.h"

namespace pb::fuzz {

struct SaveEntry {
  std::string name;
  std::int16_t small = 0;
  std::uint64_t big = 0;
  std::vector<float> values;
  template <class V>
  void visit(V& v) {
    v.field("name", name);
    v.field("small", small);
    v.field("big", big);
    v.field("values", values);
  }
};

struct Save {
  int best = 0;
  unsigned level = 0;
  std::int64_t coins = 0;
  float volume = 0.0f;
  double precise = 0.0;
  bool vibrate = false;
  std::string player;
  std::vector<int> scores;
  std::vector<SaveEntry> entries;
  SaveEntry last;
  template <class V>
  void visit(V& v) {
    v.field("best", best);
    v.field("level", level);
    v.field("coins", coins);
    v.field("volume", volume);
    v.field("precise", precise);
    v.field("vibrate", vibrate);
    v.field("player", player);
    v.field("scores", scores);
    v.field("entries", entries);
    v.field("last", last);
  }
};

// Two trees hold the same data; numbers compare by their bits, so NaN equals itself.
inline bool same(const services::SerialValue& a, const services::SerialValue& b) {
  if (a.kind != b.kind || a.boolean != b.boolean || a.integer != b.integer || a.large != b.large || a.text != b.text ||
      a.names != b.names || a.items.size() != b.items.size()) {
    return false;
  }
  // Compared as integers holding the same bits (a double's bytes are all value, no padding).
  std::uint64_t bits_a = 0;
  std::uint64_t bits_b = 0;
  static_assert(sizeof a.number == sizeof bits_a);
  std::memcpy(&bits_a, &a.number, sizeof bits_a);
  std::memcpy(&bits_b, &b.number, sizeof bits_b);
  if (bits_a != bits_b) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    if (!same(a.items[i], b.items[i])) return false;
  }
  return true;
}

inline void exercise(std::string_view bytes, services::SerializeType type) {
  using services::VorlixSerializer;
  quiet();
  std::string error;
  const auto tree = VorlixSerializer::decode(bytes, type, &error);
  if (!tree) {
    require(!error.empty(), "a refused input without a reason");
    return;
  }
  Save save;
  services::ReadContext context{.lenient = type == services::SerializeType::Xml, .refused = {}};
  try {
    services::from_value(*tree, save, context, "");
  } catch (const services::SerialError&) {
    // The root is not an object: the reader gives the caller a default object.
  }
  // What the reader made of it is a save like any other: written, it reads back exactly.
  const services::SerialValue written = services::to_value(save);
  if (VorlixSerializer::writable(written, type)) {
    const auto saved = VorlixSerializer::decode(VorlixSerializer::encode(written, type), type, &error);
    require(saved.has_value(), "a save the writer wrote was refused by its reader");
    Save back;
    services::ReadContext again_context{.lenient = context.lenient, .refused = {}};
    services::from_value(*saved, back, again_context, "");
    require(again_context.refused.empty(), "a field the writer wrote was refused by its reader");
    require(same(services::to_value(back), written), "a save did not read back as it was written");
  }
  const std::string again = VorlixSerializer::encode(*tree, type);
  const auto reread = VorlixSerializer::decode(again, type, &error);
  require(reread.has_value(), "a tree the decoder accepted was encoded into something it refuses");
  require(same(*tree, *reread), "a tree the decoder accepted changed through its own encoding");
}

}  // namespace pb::fuzz
