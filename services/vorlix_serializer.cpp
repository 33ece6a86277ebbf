// Encodings (JSON, XML, a versioned binary form), the encryption envelope and file handling.
#include "services/vorlix_serializer.h"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/resources.h"

namespace pb::services {

namespace fs = std::filesystem;
using Kind = SerialValue::Kind;

// ------------------------------------------------------------------ shared helpers of serial_value.h

double float_as_written(float f) {
  // The shortest text that reads back as this float, so 0.1f is written 0.1 rather than 0.10000000149.
  const std::string text = fmt::format("{}", f);
  double d = 0.0;
  // Reading the short text as a double gives the double nearest to 0.1 for 0.1f, which is written
  // as 0.1 again. A plain cast would carry the float's rounding error along.
  read_float(text.data(), text.data() + text.size(), d);
  return d;
}

// Does not return, so the parsers below use it as their failure exit and go on only with a good
// value.
void throw_shape(std::string_view name, std::string_view wanted) {
  throw SerialError(fmt::format("Field \"{}\" does not hold {}.", name, wanted));
}

std::int64_t parse_integer_text(const std::string& text, std::string_view name) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "12" gives 12, while "12.5", "12 " and an empty text are
  // refused. A number too large for 64 bits sets ec and is refused as well.
  if (ec != std::errc() || end != text.data() + text.size()) throw_shape(name, "a whole number");
  return v;
}

std::uint64_t parse_unsigned_text(const std::string& text, std::string_view name) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Follows the signed version but reaches up to 18446744073709551615; a text with a minus sign is
  // refused.
  if (ec != std::errc() || end != text.data() + text.size()) throw_shape(name, "a whole number");
  return v;
}

// An empty text counts as blank too, since the search finds nothing in it.
bool is_blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

double parse_number_text(const std::string& text, std::string_view name) {
  double v = 0;
  const auto [end, ec] = read_float(text.data(), text.data() + text.size(), v);
  // Trailing characters are refused here as well, so "1.5x" does not pass as 1.5.
  if (ec != std::errc() || end != text.data() + text.size()) throw_shape(name, "a number");
  return v;
}

namespace {

// ------------------------------------------------------------------ JSON

nlohmann::json to_json(const SerialValue& v) {
  switch (v.kind) {
    case Kind::Null:
      return nullptr;
    case Kind::Bool:
      return v.boolean;
    case Kind::Int:
      return v.integer;
    case Kind::UInt:
      return v.large;
    case Kind::Float:
      return v.number;
    case Kind::String:
      return v.text;
    case Kind::List: {
      nlohmann::json a = nlohmann::json::array();
      for (const auto& item : v.items) a.push_back(to_json(item));
      return a;
    }
    case Kind::Object: {
      nlohmann::json o = nlohmann::json::object();
      // names and items are parallel lists, so names[i] belongs to items[i]. The JSON object sorts
      // its keys and holds each once: fields are written in key order, and a repeated name keeps
      // its last value.
      for (std::size_t i = 0; i < v.items.size(); ++i) o[v.names[i]] = to_json(v.items[i]);
      return o;
    }
  }
  return nullptr;
}

SerialValue from_json(const nlohmann::json& j) {
  SerialValue v;
  // The order of the tests matters. The parser marks every non-negative integer as unsigned, and
  // is_number_integer is true for those too, so 5 passes the second test by and becomes Int, while
  // 9223372036854775808 becomes UInt. A JSON null matches no branch and leaves v as it was
  // constructed.
  if (j.is_boolean()) {
    v.kind = Kind::Bool;
    v.boolean = j.get<bool>();
  } else if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    v.kind = Kind::UInt;
    v.large = j.get<std::uint64_t>();
  } else if (j.is_number_integer()) {
    v.kind = Kind::Int;
    v.integer = j.get<std::int64_t>();
  } else if (j.is_number()) {
    v.kind = Kind::Float;
    v.number = j.get<double>();
  } else if (j.is_string()) {
    v.kind = Kind::String;
    v.text = j.get<std::string>();
  } else if (j.is_array()) {
    v.kind = Kind::List;
    for (const auto& item : j) v.items.push_back(from_json(item));
  } else if (j.is_object()) {
    v.kind = Kind::Object;
    for (const auto& [name, item] : j.items()) v.add_field(name, from_json(item));
  }
  return v;
}

// The deepest nesting any reader accepts; far beyond what a save holds, far below what would
// exhaust the stack of the recursive walks over a tree.
constexpr int kMaxDepth = 64;

// Bracket depth outside strings, so a file nested thousands deep is refused before it is parsed.
bool json_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so a quote written as \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 64 the 65th bracket open at the same time is refused. Brackets that do not
      // match are not judged here; the parser reports those.
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Whether every byte sequence is well-formed UTF-8 (no overlong forms, surrogates or values
// past U+10FFFF), as JSON text must be.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2;
      cp = c & 0x1fu;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3;
      cp = c & 0x0fu;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4;
      cp = c & 0x07u;
    } else {
      // A continuation byte with no lead byte before it, or a byte from 0xF8 up, cannot start a
      // sequence.
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes would be read.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      cp = (cp << 6) | (b & 0x3fu);
    }
    static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin[len] is the smallest value that needs len bytes. C0 AF decodes to 0x2F, below the 0x80
    // required of two bytes, and is refused as overlong.
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

// What in a tree the encoding cannot hold, naming the field; empty when it can hold all of it.
// JSON has no text for a non-finite number (it would come back as null, and the whole save as
// defaults) and holds only UTF-8; XML text ends at a NUL, so a text holding one would come back cut.
std::string unwritable_text(std::string_view text, SerializeType type) {
  if (type == SerializeType::Json && !valid_utf8(text)) return "text that is not UTF-8";
  if (type == SerializeType::Xml && text.find('\0') != std::string_view::npos) return "text with a NUL character";
  return {};
}

// Walks the tree depth first and returns the first problem found. where is the dotted path to the
// value, so field b inside field a is reported as "a.b"; list entries carry the path of their
// list, without an index.
std::string unwritable(const SerialValue& v, SerializeType type, const std::string& where) {
  // The limits checked below do not apply to the binary form. It stores a float as its raw bits
  // and a text as counted bytes, so NaN, NUL characters and bytes that are not UTF-8 come back
  // unchanged.
  if (type == SerializeType::Binary) return {};
  auto named = [&](std::string_view what) {
    return fmt::format("{} {}", where.empty() ? std::string("the object") : fmt::format("field \"{}\"", where), what);
  };
  switch (v.kind) {
    case Kind::Float:
      // Only JSON refuses these values; XML writes the number out as text.
      return type != SerializeType::Json || std::isfinite(v.number)
                 ? std::string()
                 : named(fmt::format("holds {}, which JSON cannot hold", v.number));
    case Kind::String: {
      const std::string why = unwritable_text(v.text, type);
      return why.empty() ? why : named("holds " + why);
    }
    case Kind::List:
      for (const auto& item : v.items) {
        if (std::string why = unwritable(item, type, where); !why.empty()) return why;
      }
      return {};
    case Kind::Object:
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        const std::string inner = where.empty() ? v.names[i] : where + "." + v.names[i];
        if (const std::string why = unwritable_text(v.names[i], type); !why.empty()) {
          // The name itself is the part that cannot be written, so the message describes the
          // trouble without quoting it.
          return fmt::format("a field name holds {}", why);
        }
        if (std::string why = unwritable(v.items[i], type, inner); !why.empty()) return why;
      }
      return {};
    default:
      return {};
  }
}

// ------------------------------------------------------------------ XML: one element per field

std::string scalar_text(const SerialValue& v) {
  switch (v.kind) {
    case Kind::Bool:
      return v.boolean ? "true" : "false";
    case Kind::Int:
      return std::to_string(v.integer);
    case Kind::UInt:
      return std::to_string(v.large);
    case Kind::Float:
      // Gives the shortest text that reads back as exactly the same double.
      return fmt::format("{}", v.number);
    case Kind::String:
      return v.text;
    // Null, lists and objects have no scalar text; to_xml handles those kinds itself and does not
    // ask for it.
    default:
      return {};
  }
}

// Fields become child elements with the field's name, and list entries become elements called
// item. The kind is not written, so Null, an empty text, an empty list and an empty object all
// come back from from_xml as an empty String.
void to_xml(const SerialValue& v, pugi::xml_node node) {
  if (v.kind == Kind::Object) {
    for (std::size_t i = 0; i < v.items.size(); ++i) to_xml(v.items[i], node.append_child(v.names[i].c_str()));
  } else if (v.kind == Kind::List) {
    for (const auto& item : v.items) to_xml(item, node.append_child("item"));
  } else if (v.kind != Kind::Null) {
    node.append_child(pugi::node_pcdata).set_value(scalar_text(v).c_str());
  }
}

SerialValue from_xml(const pugi::xml_node& node, int depth) {
  // The root has depth 0 and each nested element adds one, so depth 64 is still read and 65 is
  // refused before the recursion goes further.
  if (depth > kMaxDepth) throw SerialError("XML is nested deeper than any stored object.");
  SerialValue v;
  bool has_elements = false;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element) {
      // A single child element is enough to make the node an Object; text lying between its
      // elements, such as indentation, is then ignored.
      has_elements = true;
      break;
    }
  }
  if (has_elements) {
    v.kind = Kind::Object;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_element) v.add_field(child.name(), from_xml(child, depth + 1));
    }
  } else {
    // XML names no types, so every number or flag arrives as text and has to be converted by
    // whoever reads the field.
    v.kind = Kind::String;
    v.text = node.child_value();
  }
  return v;
}

// ------------------------------------------------------------------ binary: "PBSR", version, tagged values

constexpr char kMagic[4] = {'P', 'B', 'S', 'R'};
// decode accepts exactly this version. Raising it makes existing files unreadable unless decode
// also learns to read the earlier layout.
constexpr std::uint8_t kBinaryVersion = 1;

// Writes the lowest byte first whatever the machine's own byte order: a 32-bit 300 (0x12C) becomes
// 2C 01 00 00. BinaryReader::number reads the same order back.
template <class U>
void put(std::string& out, U value) {
  for (std::size_t i = 0; i < sizeof(U); ++i)
    out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff));
}

void to_binary(const SerialValue& v, std::string& out) {
  // The tag is the numeric value of Kind, so reordering that enum would change the meaning of
  // files already written.
  out.push_back(static_cast<char>(v.kind));
  switch (v.kind) {
    case Kind::Null:
      break;
    case Kind::Bool:
      out.push_back(v.boolean ? 1 : 0);
      break;
    case Kind::Int:
      // The cast keeps the bit pattern: -1 is stored as eight FF bytes, and the reader's cast back
      // restores it.
      put(out, static_cast<std::uint64_t>(v.integer));
      break;
    case Kind::UInt:
      put(out, v.large);
      break;
    case Kind::Float: {
      std::uint64_t bits = 0;
      // Copies the bits instead of converting the number, so the value returns exactly as it was.
      std::memcpy(&bits, &v.number, sizeof bits);
      put(out, bits);
      break;
    }
    case Kind::String:
      put(out, static_cast<std::uint32_t>(v.text.size()));
      out += v.text;
      break;
    case Kind::List:
      put(out, static_cast<std::uint32_t>(v.items.size()));
      for (const auto& item : v.items) to_binary(item, out);
      break;
    // An object is a count followed by a name length, name and value for each field. One field "a"
    // holding true takes 10 bytes: tag 1, count 4, name length 2, name 1, and 2 for the Bool's tag
    // and value.
    case Kind::Object:
      put(out, static_cast<std::uint32_t>(v.items.size()));
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        put(out, static_cast<std::uint16_t>(v.names[i].size()));
        out += v.names[i];
        to_binary(v.items[i], out);
      }
      break;
  }
}

// Reads back what to_binary wrote, strictly from front to back. Each read goes through take, which
// advances at_ and refuses to pass the end, and damage is reported by throwing SerialError, which
// decode turns into an empty result. The reader holds only a view, so the bytes must outlive it.
class BinaryReader {
 public:
  explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

  SerialValue value(int depth) {
    // Checked before anything is read, which bounds the recursion when a damaged file nests lists
    // or objects without end.
    if (depth > kMaxDepth) fail("nesting is deeper than any stored object");
    const auto tag = static_cast<std::uint8_t>(take(1)[0]);
    // Has to come before the cast, so that the switch sees only known kinds. UInt is taken as the
    // highest tag; a kind with a higher value needs this bound raised.
    if (tag > static_cast<std::uint8_t>(Kind::UInt)) fail(fmt::format("unknown value tag {}", tag));
    SerialValue v;
    v.kind = static_cast<Kind>(tag);
    switch (v.kind) {
      case Kind::Null:
        break;
      case Kind::Bool:
        // Any byte other than 0 reads as true, though the writer stores only 0 or 1.
        v.boolean = take(1)[0] != 0;
        break;
      case Kind::Int:
        v.integer = static_cast<std::int64_t>(number<std::uint64_t>());
        break;
      case Kind::UInt:
        v.large = number<std::uint64_t>();
        // Smaller values are always stored as Int; another form would not compare equal to itself.
        if (v.large <= static_cast<std::uint64_t>(INT64_MAX)) fail("a large number that is not large");
        break;
      case Kind::Float: {
        const auto bits = number<std::uint64_t>();
        std::memcpy(&v.number, &bits, sizeof bits);
        break;
      }
      case Kind::String:
        v.text = std::string(take(number<std::uint32_t>()));
        break;
      case Kind::List: {
        const auto n = number<std::uint32_t>();
        // Each entry takes at least its one tag byte, so a count above the number of bytes left
        // must be wrong. Testing it first stops a damaged count before the loop begins to build
        // entries.
        if (n > remaining()) fail("a list longer than the file");
        for (std::uint32_t i = 0; i < n; ++i) v.items.push_back(value(depth + 1));
        break;
      }
      case Kind::Object: {
        const auto n = number<std::uint32_t>();
        if (n > remaining()) fail("an object larger than the file");
        for (std::uint32_t i = 0; i < n; ++i) {
          // Name and item are read in separate statements because the name's bytes come first, and
          // the evaluation order of two function arguments is not fixed.
          std::string name(take(number<std::uint16_t>()));
          SerialValue item = value(depth + 1);
          v.add_field(std::move(name), std::move(item));
        }
        break;
      }
    }
    return v;
  }

  // at_ never exceeds the size, because take checks before it advances, so this subtraction cannot
  // wrap around.
  [[nodiscard]] std::size_t remaining() const { return bytes_.size() - at_; }
  std::string_view take(std::size_t n) {
    // Compared with the remaining bytes rather than by adding n to at_, which could overflow for a
    // huge n.
    if (n > remaining()) fail("the file ends in the middle of a value");
    // The result points into the input; callers that keep the text copy it into a string.
    const std::string_view s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }
  template <class U>
  U number() {
    const std::string_view s = take(sizeof(U));
    // Each byte passes through an unsigned type below, since a char of 0x80 or more could
    // otherwise be sign-extended and set the higher bits.
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(s[i])) << (8 * i);
    return static_cast<U>(v);
  }
  [[noreturn]] static void fail(const std::string& why) { throw SerialError("Binary data is damaged: " + why + "."); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// ------------------------------------------------------------------ text encodings for the envelope

std::string utf8_to_utf16le(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  auto unit = [&](std::uint32_t u) {
    out.push_back(static_cast<char>(u & 0xff));
    out.push_back(static_cast<char>((u >> 8) & 0xff));
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // These defaults cover a byte that starts no sequence and one whose sequence is cut off by the
    // end: it becomes U+FFFD and only that one byte is skipped.
    std::uint32_t cp = 0xfffd;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3fu);
      len = 2;
    } else if ((c >> 4) == 0xe && i + 2 < s.size()) {
      cp = ((c & 0x0fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3fu);
      len = 3;
    } else if ((c >> 3) == 0x1e && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3fu);
      len = 4;
    }
    i += len;
    if (cp >= 0x10000) {
      // Values past 0xFFFF need two units. For U+1F600 the rest is 0xF600; its upper ten bits,
      // 0x3D, give D83D and its lower ten, 0x200, give DE00.
      cp -= 0x10000;
      unit(0xd800 + (cp >> 10));
      unit(0xdc00 + (cp & 0x3ff));
    } else {
      unit(cp);
    }
  }
  return out;
}

std::optional<std::string> utf16le_to_utf8(std::string_view b) {
  // UTF-16 comes in pairs of bytes, so an odd count means this is not text that Encrypt produced.
  if (b.size() % 2 != 0) return std::nullopt;
  std::string out;
  auto append = [&](std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
  };
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    std::uint32_t u = static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
    // The bound on i + 3 makes sure a complete second unit follows before it is read.
    if (u >= 0xd800 && u < 0xdc00 && i + 3 < b.size()) {
      const std::uint32_t low = static_cast<unsigned char>(b[i + 2]) | (static_cast<unsigned char>(b[i + 3]) << 8);
      if (low >= 0xdc00 && low < 0xe000) {
        // Reverses the split made by utf8_to_utf16le: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        u = 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00);
        // Steps over the second unit; the loop's own step passes the first.
        i += 2;
      }
    }
    append(u);
  }
  return out;
}

// The two inputs of AES-256 in CBC mode: a 32-byte key and an initial vector of one 16-byte block.
// derive fills both from the password.
struct KeyAndVector {
  unsigned char key[32];
  unsigned char iv[16];
};

bool derive(std::string_view password, KeyAndVector& out) {
  // One derivation yields all 48 bytes, 32 for the key and 16 for the vector. Salt and iteration
  // count are constants, so a password gives the same pair each time and the encrypted text needs
  // to carry neither. Changing a constant or the split makes existing encrypted files unreadable.
  unsigned char material[48];
  if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), VorlixSerializer::kSalt,
                             sizeof VorlixSerializer::kSalt, VorlixSerializer::kIterations, sizeof material,
                             material) != 1) {
    return false;
  }
  std::memcpy(out.key, material, 32);
  std::memcpy(out.iv, material + 32, 16);
  return true;
}

// Runs the cipher in either direction over the whole input. An empty result means that the library
// refused a step, which for decryption includes input that does not end in valid padding.
std::optional<std::string> aes(std::string_view input, const KeyAndVector& kv, bool encrypt) {
  // The smart pointer frees the context on each way out, including the early returns.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, kv.key, kv.iv, encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 20 bytes of input encrypt to 32.
  std::string out(input.size() + 32, '\0');
  int len = 0;
  int total = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                       reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  total = len;
  // When encrypting, this writes the padded last block; when decrypting, it checks the padding,
  // which is where a wrong key or damaged data usually shows.
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1) {
    // A failed decryption is an expected result here. Its entry is removed from OpenSSL's error
    // queue so that a later, unrelated check does not pick it up.
    ERR_clear_error();
    return std::nullopt;
  }
  // Cuts off the spare bytes, leaving what the two calls actually wrote.
  out.resize(static_cast<std::size_t>(total) + static_cast<std::size_t>(len));
  return out;
}

std::string base64_encode(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends: 32 bytes need 4 * 11 + 1 = 45. The returned count leaves the NUL out,
  // so the resize removes it.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  // Padded base64 comes in groups of four characters, and the last two are examined below, so an
  // empty text has to be refused here.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  for (char c : text) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return std::nullopt;
  }
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding characters as zero bytes. "TQ==" is reported as 3 bytes, of
  // which 2 are padding, leaving the single byte M.
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

std::string resources_source_folder(const Resources& resources) { return resources.assets_dir().string(); }

}  // namespace

// ------------------------------------------------------------------ the serializer

std::string VorlixSerializer::userDataFolder(const Resources& resources) { return resources.data_dir().string() + "/"; }

// A value outside the three formats is logged and treated as Binary, which matches encode and
// decode, where everything except Json and Xml falls through to the binary branch.
SerializeType VorlixSerializer::checked(SerializeType type) {
  if (type == SerializeType::Json || type == SerializeType::Xml || type == SerializeType::Binary) return type;
  Log::error("Serialization type is not found.");
  return SerializeType::Binary;
}

std::string VorlixSerializer::join(std::string_view directory, std::string_view file) {
  return std::string(directory) + "/" + std::string(file);
}

std::string VorlixSerializer::resources_file(const Resources& resources, std::string_view fileName,
                                             SerializeType type) {
  // These are the extensions read_resource tries first for each format, so a file written under
  // this name is the one found again.
  const char* ext = type == SerializeType::Json ? ".json" : type == SerializeType::Xml ? ".xml" : ".bytes";
  return resources_source_folder(resources) + "/" + std::string(fileName) + ext;
}

std::string VorlixSerializer::encode(const SerialValue& value, SerializeType type) {
  switch (type) {
    case SerializeType::Json:
      // Writers refuse text that is not UTF-8 before they get here (see unwritable); replacing it
      // keeps this call from throwing for any other caller.
      return to_json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case SerializeType::Xml: {
      pugi::xml_document doc;
      // The root's name carries no meaning: decode takes the document element whatever it is
      // called.
      to_xml(value, doc.append_child("Object"));
      std::ostringstream ss;
      doc.save(ss, "  ", pugi::format_default, pugi::encoding_utf8);
      return std::move(ss).str();
    }
    case SerializeType::Binary:
      break;
  }
  // Five header bytes, the four of kMagic and the version, come before the value; decode checks
  // them in the same order.
  std::string out(kMagic, sizeof kMagic);
  out.push_back(static_cast<char>(kBinaryVersion));
  to_binary(value, out);
  return out;
}

// Makes the same check as write_as, so a caller can learn beforehand whether a value would be
// refused.
bool VorlixSerializer::writable(const SerialValue& value, SerializeType type) {
  return unwritable(value, checked(type), "").empty();
}

// Exceptions from the JSON parser and from the XML and binary readers become an empty result here,
// with the reason placed in error when the caller passed one.
std::optional<SerialValue> VorlixSerializer::decode(std::string_view bytes, SerializeType type, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<SerialValue> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  switch (type) {
    case SerializeType::Json: {
      // Text written elsewhere may carry a byte-order mark.
      if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
      // Has to come before the parse, because from_json calls itself for each level and has no
      // depth check of its own.
      if (json_deeper_than(bytes, kMaxDepth)) return fail("JSON is nested deeper than any stored object.");
      try {
        return from_json(nlohmann::json::parse(bytes));
      } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
      }
    }
    case SerializeType::Xml: {
      pugi::xml_document doc;
      // Text is kept as written: a value of only blanks stays, and CR LF inside a value stays CR LF.
      const unsigned flags = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
      const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), flags);
      if (!r) return fail(fmt::format("XML is not readable at byte {}: {}", r.offset, r.description()));
      // Passes over a declaration or comments in front of the root element.
      const pugi::xml_node root = doc.document_element();
      if (!root) return fail("XML holds no element");
      try {
        return from_xml(root, 0);
      } catch (const SerialError& e) {
        return fail(e.what());
      }
    }
    case SerializeType::Binary:
      break;
  }
  // The size is tested first, so the version byte at index 4 is known to exist when it is read
  // below.
  if (bytes.size() < sizeof kMagic + 1 || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic)) {
    return fail("This is not a binary object file.");
  }
  if (static_cast<std::uint8_t>(bytes[sizeof kMagic]) != kBinaryVersion) {
    return fail(fmt::format("Binary object file of version {} cannot be read by this build (version {}).",
                            static_cast<int>(static_cast<std::uint8_t>(bytes[sizeof kMagic])), kBinaryVersion));
  }
  try {
    BinaryReader reader(bytes.substr(sizeof kMagic + 1));
    SerialValue v = reader.value(0);
    // A complete value followed by more bytes means that a count or length was wrong, so the whole
    // file is refused.
    if (reader.remaining() != 0) return fail("Binary data is damaged: bytes follow the stored object.");
    return v;
  } catch (const SerialError& e) {
    return fail(e.what());
  }
}

void VorlixSerializer::write_as(const SerialValue& value, const std::string& path, SerializeType type,
                                std::string_view key) {
  const SerializeType used = checked(type);
  // Refused whole: a file that read back as defaults, or half its text, would lose the player's data.
  if (const std::string why = unwritable(value, used, ""); !why.empty()) {
    Log::error("The object was not saved to \"{}\": {}; the file is left as it was.", path, why);
    return;
  }
  std::string content = encode(value, used);
  // The key applies to JSON only. read_file makes the same test, and the two must change together
  // or saved files could no longer be read.
  if (used == SerializeType::Json && !key.empty()) content = Encrypt(content, key);
  if (!Resources::write_file(path, content)) Log::error("The object was not saved to \"{}\".", path);
}

VorlixSerializer::Read VorlixSerializer::read_file(const std::string& path, SerializeType type, std::string_view key,
                                                   bool log) {
  const SerializeType used = checked(type);
  std::error_code ec;
  // The error code form reports a filesystem problem as false instead of throwing. A directory is
  // not a regular file and ends here as well.
  if (!fs::is_regular_file(path, ec)) {
    if (log) Log::error("File at path : \"{}\" does not exist.", path);
    return {};
  }
  auto text = Resources::read_file(path);
  if (!text) return {};
  if (used == SerializeType::Json && !key.empty()) {
    auto clear = TryDecrypt(*text, key);
    if (!clear) {
      // Reported whatever log says; that flag silences only the message about a missing file, so
      // callers may probe for a save quietly and still hear of a damaged one.
      report_read_error(fmt::format("\"{}\" could not be decrypted: the file is damaged or the key is wrong.", path));
      return {};
    }
    text = std::move(clear);
  }
  std::string error;
  auto value = decode(*text, used, &error);
  if (!value) report_read_error(error);
  // The second member marks a value that came from XML, where scalars are plain text and still
  // need converting.
  return {std::move(value), used == SerializeType::Xml};
}

VorlixSerializer::Read VorlixSerializer::read_resource(const Resources& resources, std::string_view fileName,
                                                       SerializeType type, bool log) {
  const SerializeType used = checked(type);
  // The requested format's own file first, so "save.json" is read as JSON even beside "save.bytes".
  const std::initializer_list<std::string_view> json = {".json", ".txt"};
  const std::initializer_list<std::string_view> xml = {".xml", ".txt"};
  const std::initializer_list<std::string_view> binary = {".bytes", ".txt"};
  // A .txt file is the fallback for each format and is decoded as the format asked for, not by
  // looking at its content.
  const auto file = resources.find(fileName, used == SerializeType::Json  ? json
                                             : used == SerializeType::Xml ? xml
                                                                          : binary);
  if (!file) {
    if (log) {
      if (used == SerializeType::Binary) {
        Log::error("File : \"{}\" does not exist at Resources folder. Maybe file located at subsidiary folder.",
                   fileName);
      } else {
        Log::error(
            "File : \"{}\" does not exist at Resources folder. Maybe file located at subsidiary folder or there is "
            "extention in the end of file name.",
            fileName);
      }
    }
    return {};
  }
  // Resources are decoded exactly as stored; unlike read_file, this path takes no key and has no
  // decryption step.
  auto bytes = Resources::read_file(*file);
  if (!bytes) return {};
  std::string error;
  auto value = decode(*bytes, used, &error);
  if (!value) report_read_error(error);
  return {std::move(value), used == SerializeType::Xml};
}

void VorlixSerializer::report_read_error(std::string_view message) { Log::error(message); }

std::optional<std::string> VorlixSerializer::pdp_file(const Resources& resources, std::string_view fileName) {
  const fs::path name(fileName);
  // Refuses an empty name, a name with a root and a name with a ".." part. "saves/a.json" passes
  // and "saves/../../a.json" does not, while "a..b" passes because only a whole part equal to ".."
  // counts.
  bool leaves = fileName.empty() || name.has_root_path();
  for (const fs::path& part : name) leaves = leaves || part == "..";
  if (leaves) {
    Log::error("\"{}\" is not a file name inside the user data folder; nothing is read or written.", fileName);
    return std::nullopt;
  }
  // userDataFolder already ends in a slash, so the name is appended directly.
  return userDataFolder(resources) + std::string(fileName);
}

bool VorlixSerializer::FileExistsAtPDP(const Resources& resources, std::string_view fileName) {
  const auto file = pdp_file(resources, fileName);
  std::error_code ec;
  // A refused name or a filesystem error answers false. A directory answers true, although
  // read_file would not accept it.
  return file && fs::exists(*file, ec);
}

bool VorlixSerializer::FileExistsAtPath(std::string_view absolutePath) {
  std::error_code ec;
  return fs::exists(fs::path(absolutePath), ec);
}

bool VorlixSerializer::FileExistsAtPath(std::string_view directoryPath, std::string_view fileName) {
  return FileExistsAtPath(join(directoryPath, fileName));
}

bool VorlixSerializer::FileExistsAtResources(const Resources& resources, std::string_view fileName) {
  // Any of the four extensions is enough, so true does not promise the format wanted next: with
  // only save.xml present, a JSON read still finds nothing.
  return resources.find(fileName, {".bytes", ".json", ".xml", ".txt"}).has_value();
}

std::string VorlixSerializer::LoadTextFileAtPath(std::string_view absolutePath) {
  auto text = Resources::read_file(fs::path(absolutePath));
  // A file that cannot be read gives the same empty text as an empty file; callers who need the
  // difference have to check for existence first.
  if (!text) return {};
  if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
  return *text;
}

void VorlixSerializer::DeleteFileAtPDP(const Resources& resources, std::string_view fileName) {
  const auto file = pdp_file(resources, fileName);
  std::error_code ec;
  // Removing a file that is not there is no error, and with the error code form other failures are
  // passed over silently too.
  if (file) fs::remove(*file, ec);
}

void VorlixSerializer::DeleteFileAtPath(std::string_view absolutePath) {
  std::error_code ec;
  fs::remove(fs::path(absolutePath), ec);
}

void VorlixSerializer::DeleteFileAtPath(std::string_view directoryPath, std::string_view fileName) {
  DeleteFileAtPath(join(directoryPath, fileName));
}

// Needs the full file name with its extension, unlike read_resource and resources_file, which add
// one themselves.
void VorlixSerializer::DeleteFileResourses(const Resources& resources, std::string_view fileName) {
  std::error_code ec;
  fs::remove(resources_source_folder(resources) + "/" + std::string(fileName), ec);
}

void VorlixSerializer::PrintHelp() {
  Log::info(
      "\t\tSERIALIZER HELP:\n"
      "\tBinary Serialization:\n"
      "Class should be marked as Serializable\n"
      "\n"
      "\tXML Serialization:\n"
      "For better formating you should use XmlAtributes above classes, lists and fields. More info: "
      "https://pugixml.org/docs/manual.html \n"
      "\n"
      "\tJson Serialization:\n"
      "Class should be marked as Serializable\n");
}

// Turns UTF-8 into UTF-16LE, encrypts that and writes the result as base64; TryDecrypt takes the
// same steps backwards. Five ASCII letters become 10 bytes, 16 after padding and 24 characters of
// base64. A failure is logged and gives an empty string.
std::string VorlixSerializer::Encrypt(std::string_view clearText, std::string_view EncryptionKey) {
  KeyAndVector kv{};
  if (!derive(EncryptionKey, kv)) {
    Log::error("The key could not be derived; nothing was encrypted.");
    return {};
  }
  const auto cipher = aes(utf8_to_utf16le(clearText), kv, true);
  if (!cipher) {
    Log::error("The text could not be encrypted.");
    return {};
  }
  return base64_encode(*cipher);
}

std::optional<std::string> VorlixSerializer::TryDecrypt(std::string_view cipherText, std::string_view key) {
  std::string text(cipherText);
  for (char& c : text) {
    // Base64 has no blank, so a blank is taken for a plus sign that was changed on the way, as URL
    // form decoding does.
    if (c == ' ') c = '+';
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const auto bytes = base64_decode(text);
  if (!bytes) return std::nullopt;
  KeyAndVector kv{};
  if (!derive(key, kv)) return std::nullopt;
  const auto clear = aes(*bytes, kv, false);
  if (!clear) return std::nullopt;
  return utf16le_to_utf8(*clear);
}

// Like TryDecrypt, but a failure is logged and returned as an empty string, which looks the same
// as an encrypted empty text. Callers that must tell the two apart should use TryDecrypt.
std::string VorlixSerializer::Decrypt(std::string_view cipherText, std::string_view EncryptionKey) {
  auto clear = TryDecrypt(cipherText, EncryptionKey);
  if (!clear) {
    Log::error("The text could not be decrypted: it is damaged or the key is wrong.");
    return {};
  }
  return *clear;
}

}  // namespace pb::services
