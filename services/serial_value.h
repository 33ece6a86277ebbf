// A neutral tree of values between a type's fields and the serializer's encodings, so the
// encodings' libraries stay out of headers and every encoding reads the same way.
//
// A serialisable type lists its public fields by name:
//   struct Score { int best = 0; std::vector<std::string> names;
//     template <class V> void visit(V& v) { v.field("best", best); v.field("names", names); } };
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pb::services {

struct SerialValue {
  // UInt holds only whole numbers above INT64_MAX; every other whole number is an Int.
  enum class Kind : std::uint8_t { Null, Bool, Int, Float, String, List, Object, UInt };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t large = 0;
  double number = 0.0;
  std::string text;
  // A List's values, or an Object's field values with their names in `names` (declaration order).
  // Two parallel vectors rather than pairs: a vector may hold this still-incomplete type, a pair may not.
  std::vector<SerialValue> items;
  std::vector<std::string> names;

  void add_field(std::string name, SerialValue value) {
    names.push_back(std::move(name));
    items.push_back(std::move(value));
  }
  [[nodiscard]] const SerialValue* field(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return &items[i];
    }
    return nullptr;
  }
};

// A value of the wrong shape for the field that reads it.
class SerialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TreeWriter;
class TreeReader;

template <class T>
concept Visitable = requires(T& t, TreeWriter& w) {
  t.visit(w);
};

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

template <class X>
SerialValue to_value(const X& v);

class TreeWriter {
 public:
  SerialValue root{SerialValue::Kind::Object};
  template <class X>
  void field(std::string_view name, const X& value) {
    root.add_field(std::string(name), to_value(value));
  }
};

// How a tree is read: numbers written as text (XML) are read back when `lenient` (JSON and binary
// are strict), and what a field could not take is listed in `refused`, one line each.
struct ReadContext {
  bool lenient = false;
  std::vector<std::string> refused;
};

template <class X>
void from_value(const SerialValue& v, X& out, ReadContext& context, std::string_view name);

class TreeReader {
 public:
  TreeReader(const SerialValue& node, ReadContext& context) : node_(node), context_(context) {}
  // A field the data does not hold keeps the value the default-constructed object gave it, and so
  // does a field whose value it cannot take: one refused value never costs the object's other fields.
  // The value is read into a copy, so a list refused halfway leaves no half list behind.
  template <class X>
  void field(std::string_view name, X& out) {
    const SerialValue* v = node_.field(name);
    if (!v) return;
    X read = out;
    try {
      from_value(*v, read, context_, name);
    } catch (const SerialError& e) {
      context_.refused.emplace_back(e.what());
      return;
    }
    out = std::move(read);
  }

 private:
  const SerialValue& node_;
  ReadContext& context_;
};

[[nodiscard]] double float_as_written(float f);
[[noreturn]] void throw_shape(std::string_view name, std::string_view wanted);
[[nodiscard]] std::int64_t parse_integer_text(const std::string& text, std::string_view name);
[[nodiscard]] std::uint64_t parse_unsigned_text(const std::string& text, std::string_view name);
[[nodiscard]] double parse_number_text(const std::string& text, std::string_view name);
// Whether a text holds nothing but blanks (an empty XML element written with indentation inside).
[[nodiscard]] bool is_blank(const std::string& text);

template <class X>
SerialValue to_value(const X& v) {
  SerialValue out;
  if constexpr (std::is_same_v<X, bool>) {
    out.kind = SerialValue::Kind::Bool;
    out.boolean = v;
  } else if constexpr (std::is_enum_v<X> || std::is_integral_v<X>) {
    if constexpr (std::is_unsigned_v<X> && sizeof(X) == sizeof(std::uint64_t)) {
      if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out.kind = SerialValue::Kind::UInt;
        out.large = v;
        return out;
      }
    }
    out.kind = SerialValue::Kind::Int;
    out.integer = static_cast<std::int64_t>(v);
  } else if constexpr (std::is_same_v<X, float>) {
    out.kind = SerialValue::Kind::Float;
    out.number = float_as_written(v);
  } else if constexpr (std::is_floating_point_v<X>) {
    out.kind = SerialValue::Kind::Float;
    out.number = static_cast<double>(v);
  } else if constexpr (std::is_convertible_v<X, std::string_view>) {
    out.kind = SerialValue::Kind::String;
    out.text = std::string(std::string_view(v));
  } else if constexpr (is_vector<X>::value) {
    out.kind = SerialValue::Kind::List;
    out.items.reserve(v.size());
    for (const auto& item : v) out.items.push_back(to_value(item));
  } else {
    static_assert(Visitable<X>, "a serialised field is a number, bool, enum, string, vector or a type with visit()");
    TreeWriter w;
    const_cast<X&>(v).visit(w);  // the writer only reads the fields
    out = std::move(w.root);
  }
  return out;
}

template <class X>
void from_value(const SerialValue& v, X& out, ReadContext& context, std::string_view name) {
  using K = SerialValue::Kind;
  const bool lenient = context.lenient;
  if constexpr (std::is_same_v<X, bool>) {
    if (v.kind == K::Bool) {
      out = v.boolean;
    } else if (lenient && v.kind == K::String && (v.text == "true" || v.text == "false")) {
      out = v.text == "true";
    } else {
      throw_shape(name, "true or false");
    }
  } else if constexpr (std::is_integral_v<X> || std::is_enum_v<X>) {
    using Wide =
        std::conditional_t<std::is_unsigned_v<X> && sizeof(X) == sizeof(std::uint64_t), std::uint64_t, std::int64_t>;
    // 2^63 as a double: the first value past any int64. The range is checked before a cast, which
    // would be undefined for a number like 1e300.
    constexpr double kPast = 9223372036854775808.0;
    Wide i = 0;
    bool fits = true;
    if (v.kind == K::Int) {
      fits = std::is_signed_v<Wide> || v.integer >= 0;
      i = static_cast<Wide>(v.integer);
    } else if (v.kind == K::UInt) {
      fits = std::is_unsigned_v<Wide>;
      i = static_cast<Wide>(v.large);
    } else if (v.kind == K::Float && v.number == std::trunc(v.number) && v.number >= -kPast &&
               v.number < (std::is_unsigned_v<Wide> ? 2.0 * kPast : kPast)) {
      fits = std::is_signed_v<Wide> || v.number >= 0.0;
      i = fits ? static_cast<Wide>(v.number) : 0;
    } else if (lenient && v.kind == K::String) {
      if constexpr (std::is_unsigned_v<Wide>) {
        i = parse_unsigned_text(v.text, name);
      } else {
        i = parse_integer_text(v.text, name);
      }
    } else {
      throw_shape(name, "a whole number");
    }
    using Stored = typename std::conditional_t<std::is_enum_v<X>, std::underlying_type<X>, std::type_identity<X>>::type;
    if (!fits || !std::in_range<Stored>(i)) throw_shape(name, "a number within the field's range");
    out = static_cast<X>(static_cast<Stored>(i));
  } else if constexpr (std::is_floating_point_v<X>) {
    double d = 0.0;
    if (v.kind == K::Float) {
      d = v.number;
    } else if (v.kind == K::Int) {
      d = static_cast<double>(v.integer);
    } else if (v.kind == K::UInt) {
      d = static_cast<double>(v.large);
    } else if (lenient && v.kind == K::String) {
      d = parse_number_text(v.text, name);
    } else {
      throw_shape(name, "a number");
    }
    // Infinities and NaN pass as they are; a finite number too large for the field is refused
    // rather than turned into an infinity. The shortest text of a float's largest value reads as a
    // double just past it: every number that rounds to that value is that value.
    constexpr double kMax = static_cast<double>(std::numeric_limits<X>::max());
    constexpr double kRoundsToMax = std::is_same_v<X, float> ? 0x1.ffffffp127 : kMax;
    if (std::isfinite(d) && std::abs(d) > kMax) {
      if (std::abs(d) >= kRoundsToMax) throw_shape(name, "a number within the field's range");
      d = std::copysign(kMax, d);
    }
    out = static_cast<X>(d);
  } else if constexpr (std::is_same_v<X, std::string>) {
    if (v.kind == K::String) {
      out = v.text;
    } else if (v.kind == K::Null || (lenient && v.kind == K::Object && v.items.empty())) {
      out.clear();  // null, or an empty XML element
    } else {
      throw_shape(name, "a string");
    }
  } else if constexpr (is_vector<X>::value) {
    out.clear();
    if (v.kind == K::List) {
      for (const auto& item : v.items) from_value(item, out.emplace_back(), context, name);
    } else if (lenient && v.kind == K::Object) {
      for (const auto& item : v.items) from_value(item, out.emplace_back(), context, name);
    } else if (lenient && v.kind == K::String && is_blank(v.text)) {
      // An empty XML element is an empty list.
    } else if (v.kind != K::Null) {
      throw_shape(name, "a list");
    }
  } else {
    static_assert(Visitable<X>, "a serialised field is a number, bool, enum, string, vector or a type with visit()");
    if (v.kind == K::Null) return;
    if (v.kind != K::Object && !(lenient && v.kind == K::String && is_blank(v.text))) throw_shape(name, "an object");
    TreeReader r(v, context);
    out.visit(r);
  }
}

}  // namespace pb::services
