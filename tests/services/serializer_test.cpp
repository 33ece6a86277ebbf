// The serializer: round trips through every encoding and place, the encryption envelope checked
// against independent tools, and damaged input giving a default object with one error.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "services/vorlix_serializer.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

// The nested type of these tests. Its single visit body lists the fields for saving and loading
// alike, and the defaulted equality lets a whole tree be compared in one check.
struct Inner {
  std::string label;
  std::vector<int> values;
  bool operator==(const Inner&) const = default;
  template <class V>
  void visit(V& v) {
    v.field("label", label);
    v.field("values", values);
  }
};

// The gap between 0 and 3 matters: an encoding that stored the position in the list instead of the
// value would bring Eager back as 1.
enum class Mood { Calm = 0, Eager = 3 };

// The defaults are part of the tests: a failed load is compared with Record{}, and several of them
// (1, 0.5, true, "default") differ from a zeroed object. Changing one changes what a failed load
// must return.
struct Record {
  int level = 1;
  float volume = 0.5f;
  double precise = 0.0;
  bool vibrate = true;
  std::string name = "default";
  Mood mood = Mood::Calm;
  std::vector<std::string> words;
  std::vector<Inner> inners;
  Inner single;
  bool operator==(const Record&) const = default;
  template <class V>
  void visit(V& v) {
    v.field("level", level);
    v.field("volume", volume);
    v.field("precise", precise);
    v.field("vibrate", vibrate);
    v.field("name", name);
    v.field("mood", mood);
    v.field("words", words);
    v.field("inners", inners);
    v.field("single", single);
  }
};

// Every field differs from its default, so a field lost on the way shows up as an inequality. A
// field added to Record needs a non-default value here too.
Record sample() {
  Record r;
  r.level = 42;
  // 0.1 has no exact binary form, so the text encodings must write enough digits to find the same
  // float again.
  r.volume = 0.1f;
  r.precise = -12345.678901;
  r.vibrate = false;
  // Mixes multi-byte UTF-8 with characters that XML (<, &, >) and JSON (the quotes) treat as
  // syntax, so missing escaping breaks the round trip.
  r.name = "Ünïcødé <&> \"quoted\" 中文";
  r.mood = Mood::Eager;
  r.words = {"alpha", "", "gamma"};
  // Covers a filled list, an empty list and an empty label side by side; an empty element must
  // come back as itself and not vanish from the list.
  r.inners = {{"one", {1, 2, 3}}, {"two", {}}, {"", {-7}}};
  r.single = {"solo", {9}};
  return r;
}

// gtest builds a new fixture for each test, so every test, and every parameter of one, starts with
// its own engine and an empty data folder. File names may therefore repeat between tests.
class SerializerTest : public ::testing::Test {
 protected:
  test::TestWorld world;
};

// Joins the shared world with a parameter: each TEST_P of this suite runs once per encoding listed
// in the instantiation below.
class EncodingTest : public SerializerTest, public ::testing::WithParamInterface<SerializeType> {};

TEST_P(EncodingTest, RoundTripsThroughEveryPlace) {
  const SerializeType type = GetParam();
  const Record r = sample();
  LogCapture log;

  VorlixSerializer::SerializeToPDP(world->resources(), r, "record.dat", type);
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "record.dat", type), r);

  // Nothing creates this folder beforehand, so the save to a path has to make it.
  const std::string dir = world.data_dir().string() + "/elsewhere";
  VorlixSerializer::SerializeToPath(r, dir, "record.dat", type);
  EXPECT_TRUE(VorlixSerializer::FileExistsAtPath(dir, "record.dat"));
  EXPECT_EQ(VorlixSerializer::DesirializeFromPath<Record>(dir, "record.dat", type), r);

  // Checked last, so that it covers the saves and loads of both places.
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The lambda supplies the suffix of the test name, which gtest restricts to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, EncodingTest, ::testing::Values(SerializeType::Binary, SerializeType::Xml, SerializeType::Json),
    [](const auto& p) {
      return std::string(p.param == SerializeType::Binary ? "Binary" : p.param == SerializeType::Xml ? "Xml" : "Json");
    });

// Builds its own engine instead of using the fixture, because TestWorld sets only the data folder
// and this test writes into the assets folder.
TEST(SerializerResources, WritesWithTheExtensionAndReadsByTheBareName) {
  test::TempDir assets;
  test::TempDir data;
  EngineConfig config;
  config.assets_dir = assets.path();
  config.data_dir = data.path();
  config.persistent_prefs = false;
  Engine engine(config);
  const Record r = sample();
  for (auto [type, ext] : {std::pair{SerializeType::Json, ".json"}, std::pair{SerializeType::Xml, ".xml"},
                           std::pair{SerializeType::Binary, ".bytes"}}) {
    // The extension is already part of the bare name and the save adds it again: for JSON the name
    // is "levels.json" and the file on disk "levels.json.json".
    const std::string name = std::string("levels") + ext;  // a distinct bare name per encoding
    VorlixSerializer::SerializeToResources(engine.resources(), r, name, type);
    EXPECT_TRUE(std::filesystem::exists(assets.path() / (name + ext))) << name + ext;
    EXPECT_TRUE(VorlixSerializer::FileExistsAtResources(engine.resources(), name));
    EXPECT_EQ(VorlixSerializer::DeserializeFromResourses<Record>(engine.resources(), name, type), r);
    // Deleting takes the name with its extension, while the existence check and the load take it
    // without.
    VorlixSerializer::DeleteFileResourses(engine.resources(), name + ext);
    EXPECT_FALSE(VorlixSerializer::FileExistsAtResources(engine.resources(), name));
  }
}

// Compares the exact text: no spaces or line breaks, and the fields in the order in which visit
// names them.
TEST_F(SerializerTest, JsonIsCompactAndNamesPublicFields) {
  VorlixSerializer::JsonSerializeToPath(Inner{"a", {1}}, world.data_dir().string() + "/i.json");
  EXPECT_EQ(VorlixSerializer::LoadTextFileAtPath(world.data_dir().string() + "/i.json"),
            R"({"label":"a","values":[1]})");
}

// Each block has its own LogCapture, so the lines of one load are not counted in the next.
TEST_F(SerializerTest, MissingFileGivesADefaultAndLogsOnlyWhenAsked) {
  {
    LogCapture log;
    EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "never.dat"), Record{});
    // An ASSERT, because the next check indexes the first line and must not run on an empty list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "File at path : \"" + VorlixSerializer::userDataFolder(world->resources()) +
                                       "never.dat\" does not exist.");
  }
  {
    LogCapture log;
    // The last argument turns the message off; the default object is returned all the same.
    EXPECT_EQ(
        VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "never.dat", SerializeType::Json, "", false),
        Record{});
    EXPECT_TRUE(log.lines().empty());
  }
  {
    LogCapture log;
    EXPECT_EQ(VorlixSerializer::DeserializeFromResourses<Record>(world->resources(), "nothing", SerializeType::Json),
              Record{});
    EXPECT_TRUE(
        log.contains("File : \"nothing\" does not exist at Resources folder. Maybe file located at subsidiary "
                     "folder or there is extention in the end of file name."));
  }
}

// 5 matches no enumerator. The save reports it once and still writes the file as binary, which the
// load with an explicit Binary proves.
TEST_F(SerializerTest, UnknownTypeFallsBackToBinaryWithOneError) {
  LogCapture log;
  VorlixSerializer::SerializeToPDP(world->resources(), sample(), "five.dat", static_cast<SerializeType>(5));
  EXPECT_EQ(log.count_containing("Serialization type is not found."), 1u);
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "five.dat", SerializeType::Binary),
            sample());
}

TEST_F(SerializerTest, EncryptedJsonRoundTripsAndIsStable) {
  const Record r = sample();
  VorlixSerializer::SerializeToPDP(world->resources(), r, "secret.json", SerializeType::Json, "hunter2");
  EXPECT_EQ(
      VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "secret.json", SerializeType::Json, "hunter2"),
      r);
  // The result has to be repeatable for one text and password, and to change with the password.
  const std::string a = VorlixSerializer::Encrypt("same text", "k");
  EXPECT_EQ(a, VorlixSerializer::Encrypt("same text", "k")) << "fixed salt: key and vector depend on the password only";
  EXPECT_NE(a, VorlixSerializer::Encrypt("same text", "other"));
  // Base64 uses '+', which form decoding of a URL turns into a space. Decrypt has to take the
  // space as a '+', so the text is altered that way before it is decrypted.
  std::string spaced = a;
  for (char& c : spaced) {
    if (c == '+') c = ' ';
  }
  EXPECT_EQ(VorlixSerializer::Decrypt(spaced, "k"), "same text");
}

// Without a key the stored envelope goes to the JSON parser as it is, so the failure is reported
// as a parse error and not as a decryption error.
TEST_F(SerializerTest, EncryptedFileReadWithoutTheKeyIsADefaultAndTheParseError) {
  VorlixSerializer::SerializeToPDP(world->resources(), sample(), "secret.json", SerializeType::Json, "hunter2");
  // Starts after the save, so the single error counted below belongs to the load.
  LogCapture log;
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "secret.json", SerializeType::Json),
            Record{});
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("parse error")) << log.lines()[0].text;
}

struct DamageCase {
  // Becomes the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  SerializeType type;
  // Serves both to write the good file that gets cut and to read the damaged one; of the three
  // loads in the test only the JSON one takes it.
  const char* key;
  std::string bytes;  // empty: derive from a good file (see the test)
};

class DamagedFileTest : public SerializerTest, public ::testing::WithParamInterface<DamageCase> {};

// Well-formed XML whose only difficulty is its depth: nested_xml(2) gives "<a><a></a></a>".
std::string nested_xml(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

// A binary file whose "level" holds a floating-point number.
std::string binary_level_of(double number) {
  // The length is passed because the bytes include NULs; without it the string would end before
  // the first one, after 7 bytes. Any change to the literal must change the 18 as well.
  std::string s("PBSR\x01\x06\x01\x00\x00\x00\x05\x00level\x03", 18);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  // Appends the low byte first whatever the byte order of the machine. For 1.0, whose bits are
  // 0x3FF0000000000000, six zero bytes are followed by F0 and 3F.
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  return s;
}

// The file is prepared first and the log captured only afterwards, so the one error allowed comes
// from reading. The damaged file is read by its full path, with the loader of its own encoding.
TEST_P(DamagedFileTest, GivesADefaultObjectAndOneErrorLine) {
  const DamageCase c = GetParam();
  const std::string path = world.data_dir().string() + "/damaged";
  std::string bytes = c.bytes;
  // An empty entry stands for a truncated file. It is made at run time from a real save, so it
  // follows the format when that changes.
  if (bytes.empty()) {
    // A good file cut in half.
    VorlixSerializer::SerializeToPDP(world->resources(), sample(), "good", c.type, c.key);
    bytes = *Resources::read_file(world.data_dir() / "good");
    bytes.resize(bytes.size() / 2);
  }
  // The stream is a temporary that closes at the end of the statement, so the whole file is on
  // disk before it is read. Binary mode keeps the bytes unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
  LogCapture log;
  Record got;
  switch (c.type) {
    case SerializeType::Binary:
      got = VorlixSerializer::BinaryDeserializeFromPath<Record>(path);
      break;
    case SerializeType::Xml:
      got = VorlixSerializer::XmlDeserializeFromPath<Record>(path);
      break;
    case SerializeType::Json:
      got = VorlixSerializer::JsonDeserializeFromPath<Record>(path, c.key);
      break;
  }
  // Holds for the well-formed cases too: in {"level": "high"} the one field present is refused and
  // the others are absent, so every field keeps its default.
  EXPECT_EQ(got, Record{});
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// The two truncated rows have empty bytes and are derived in the test. Among the numbers,
// 99999999999 exceeds a 32-bit int, -1e19 lies below even a 64-bit one, and 1e300 is a valid
// double far above the float maximum of about 3.4e38. The wrong-key row is encrypted with one
// password and read with another.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        DamageCase{"binary_garbage", SerializeType::Binary, "", "\x01\x02garbage bytes\xff"},
        DamageCase{"binary_truncated", SerializeType::Binary, "", ""},
        DamageCase{"binary_huge_count", SerializeType::Binary, "", std::string("PBSR\x01\x06\xff\xff\xff\x7f", 10)},
        DamageCase{"xml_garbage", SerializeType::Xml, "", "<Object><level>4</lev"},
        DamageCase{"xml_wrong_shape", SerializeType::Xml, "", "<Object><level>four</level></Object>"},
        DamageCase{"json_garbage", SerializeType::Json, "", "{\"level\": [}"},
        DamageCase{"json_wrong_type", SerializeType::Json, "", "{\"level\": \"high\"}"},
        DamageCase{"json_out_of_range", SerializeType::Json, "", "{\"level\": 99999999999}"},
        DamageCase{"json_encrypted_truncated", SerializeType::Json, "key", ""},
        DamageCase{"json_encrypted_garbage", SerializeType::Json, "key", "not base64 at all!"},
        DamageCase{"json_wrong_key", SerializeType::Json, "wrong", VorlixSerializer::Encrypt("{\"level\":3}", "right")},
        // Nesting that once overflowed the stack, and numbers that once were cast unchecked.
        DamageCase{"json_nested_30000", SerializeType::Json, "", std::string(30000, '[') + std::string(30000, ']')},
        DamageCase{"xml_nested_20000", SerializeType::Xml, "", nested_xml(20000)},
        DamageCase{"json_int_1e300", SerializeType::Json, "", "{\"level\":1e300}"},
        DamageCase{"json_int_minus_1e19", SerializeType::Json, "", "{\"level\":-1e19}"},
        DamageCase{"json_float_1e300", SerializeType::Json, "", "{\"volume\":1e300}"},
        DamageCase{"binary_int_1e300", SerializeType::Binary, "", binary_level_of(1e300)}),
    [](const auto& p) { return std::string(p.param.what); });

// Values that once did not come back as they were written.
struct Edges {
  std::uint64_t big = 0;
  std::int64_t low = 0;
  std::string blank;
  std::string lines;
  float tiny = 0.0f;
  bool operator==(const Edges&) const = default;
  template <class V>
  void visit(V& v) {
    v.field("big", big);
    v.field("low", low);
    v.field("blank", blank);
    v.field("lines", lines);
    v.field("tiny", tiny);
  }
};

TEST_P(EncodingTest, EdgeValuesComeBackAsWritten) {
  const SerializeType type = GetParam();
  // 18446744073709551615 is 2^64 - 1, which a double would round to 2^64, so integers must not
  // pass through one. A blank string and carriage returns are what XML parsers tend to drop or
  // normalise, and 1e-30 would become 0 in text with a fixed number of decimals.
  const Edges edges{18446744073709551615ull, INT64_MIN, "  \t ", "one\r\ntwo\rthree\n", 1e-30f};
  LogCapture log;
  VorlixSerializer::SerializeToPDP(world->resources(), edges, "edges.dat", type);
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Edges>(world->resources(), "edges.dat", type), edges);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.lines().empty() ? "" : log.lines()[0].text);
}

// A refused save must leave the earlier file as it was. Each case writes a good file, tries to
// overwrite it with a spoiled record, and then reads the good one back.
TEST_F(SerializerTest, ASaveThatCannotBeWrittenWholeLeavesTheOldFile) {
  struct Case {
    const char* what;
    SerializeType type;
    // Damages a fresh copy of the sample in one place.
    std::function<void(Record&)> spoil;
    // The name the error must mention. For a nested field it is a dotted path without the list
    // index, such as "inners.label".
    const char* field;
  };
  const Case cases[] = {
      {"a NaN in JSON", SerializeType::Json, [](Record& r) { r.volume = std::nanf(""); }, "volume"},
      {"an infinity in JSON", SerializeType::Json, [](Record& r) { r.precise = -HUGE_VAL; }, "precise"},
      {"text that is not UTF-8", SerializeType::Json, [](Record& r) { r.name = "caf\xE9"; }, "name"},
      {"text deeper down that is not UTF-8", SerializeType::Json, [](Record& r) { r.inners[1].label = "\xC3"; },
       "inners.label"},
      // XML text ends at a NUL: the save would come back cut.
      {"a NUL in XML text", SerializeType::Xml, [](Record& r) { r.name = std::string("Ada\0Lovelace", 12); }, "name"},
      {"a NUL in XML text deeper down", SerializeType::Xml, [](Record& r) { r.words[2] = std::string("\0", 1); },
       "words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Done again for each case under the same name, so no case depends on the file left by the one
    // before.
    VorlixSerializer::SerializeToPDP(world->resources(), sample(), "save", c.type);
    Record spoiled = sample();
    c.spoil(spoiled);
    // Opened after the good save, so only the refused save and the load that follows it are
    // counted.
    LogCapture log;
    VorlixSerializer::SerializeToPDP(world->resources(), spoiled, "save", c.type);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    // The message is guarded because this check can also fail when nothing was logged, and then
    // there is no first line to print.
    EXPECT_EQ(log.count_containing(c.field), 1u) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "save", c.type), sample())
        << "the good save was replaced";
  }
}

// The counterpart of the XML cases above: these two encodings can carry a NUL inside text, so they
// must neither refuse it nor cut the name there.
TEST_F(SerializerTest, ANulIsKeptInJsonAndBinary) {
  for (const SerializeType type : {SerializeType::Json, SerializeType::Binary}) {
    Record r = sample();
    // The 12 counts 3 letters, the NUL and 8 letters; without it the string would be just "Ada".
    r.name = std::string("Ada\0Lovelace", 12);
    LogCapture log;
    VorlixSerializer::SerializeToPDP(world->resources(), r, "nul", type);
    EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "nul", type), r);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
  }
}

// Every float at its limits, denormals and a negative zero among them, beside a score that must
// survive whatever becomes of them.
struct Limits {
  // This type has no equality operator; the lists are compared by same_bits, since == would accept
  // a lost minus sign on zero.
  std::vector<float> floats;
  std::vector<double> doubles;
  // Visited after both lists, so a reader that loses its place in them or gives up there would
  // lose this value as well.
  int best = 0;
  template <class V>
  void visit(V& v) {
    v.field("floats", floats);
    v.field("doubles", doubles);
    v.field("best", best);
  }
};

// Compares the raw bytes: 0.0f and -0.0f are equal under == but differ in the sign bit, and so
// fail here. The sizes are compared first, which keeps memcmp inside both arrays.
template <class F>
bool same_bits(const std::vector<F>& a, const std::vector<F>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(F)) == 0;
}

TEST_P(EncodingTest, FloatsAtTheirLimitsComeBackBitForBit) {
  const SerializeType type = GetParam();
  using FL = std::numeric_limits<float>;
  using DL = std::numeric_limits<double>;
  Limits limits;
  // Denormals are the hard part for text: the smallest, about 1.4e-45, is reported as an underflow
  // by some number parsers although it is a valid float. The neighbours of max and min need all
  // their digits to stay apart from them.
  limits.floats = {FL::max(),
                   FL::lowest(),
                   std::nextafter(FL::max(), 0.0f),
                   FL::min(),
                   -FL::min(),
                   FL::denorm_min(),
                   -FL::denorm_min(),
                   std::nextafter(FL::min(), 0.0f),  // the largest denormal
                   FL::denorm_min() * 12345.0f,
                   -0.0f,
                   FL::epsilon(),
                   16777217.0f};
  limits.doubles = {DL::max(), DL::lowest(), DL::min(), DL::denorm_min(), -DL::denorm_min(), -0.0};
  if (type != SerializeType::Json) {  // JSON refuses to write what it has no text for
    // XML and binary must carry infinities too. They are left out for JSON because one refused
    // value stops the whole save, as the NaN and infinity cases above show.
    limits.floats.push_back(FL::infinity());
    limits.floats.push_back(-FL::infinity());
    limits.doubles.push_back(-DL::infinity());
  }
  limits.best = 1234;
  LogCapture log;
  VorlixSerializer::SerializeToPDP(world->resources(), limits, "limits", type);
  const Limits back = VorlixSerializer::DeserializeFromPDP<Limits>(world->resources(), "limits", type);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.lines().empty() ? "" : log.lines()[0].text);
  EXPECT_EQ(back.best, 1234);
  EXPECT_TRUE(same_bits(back.floats, limits.floats));
  EXPECT_TRUE(same_bits(back.doubles, limits.doubles));
}

// A value the field cannot take keeps that field's default and nothing else: the neighbouring
// fields, and the fields of the objects inside, are read as stored.
TEST_P(EncodingTest, ARefusedValueCostsOnlyItsOwnField) {
  const SerializeType type = GetParam();
  // The two helpers build stored values directly, bypassing Record's visit, because a real Record
  // could never put text into "level".
  auto text = [](std::string s) {
    SerialValue v{SerialValue::Kind::String};
    v.text = std::move(s);
    return v;
  };
  auto number = [](double d) {
    SerialValue v{SerialValue::Kind::Float};
    v.number = d;
    return v;
  };
  SerialValue inner{SerialValue::Kind::Object};
  inner.add_field("label", text("solo"));
  SerialValue bad_list{SerialValue::Kind::List};
  // The first item would fit a list of int and the second does not. The list is refused as a
  // whole: "values" stays empty and does not keep the 1.
  bad_list.items = {number(1.0), text("two")};
  inner.add_field("values", bad_list);
  // "vibrate", "words" and "inners" are left out on purpose; an absent field takes its default
  // without an error, so they add nothing to the count below.
  SerialValue root{SerialValue::Kind::Object};
  root.add_field("level", text("high"));
  root.add_field("volume", number(0.25));
  root.add_field("precise", number(3.0));
  root.add_field("name", text("kept"));
  // Far outside the range of any integer, so it cannot become an enumerator and "mood" stays Calm.
  root.add_field("mood", number(1e300));
  root.add_field("single", inner);

  const std::filesystem::path file = world.data_dir() / "partly";
  // Encodes the tree and writes it without the usual save. An ASSERT, because without the file the
  // load would give defaults for an unrelated reason.
  ASSERT_TRUE(Resources::write_file(file, VorlixSerializer::encode(root, type)));
  LogCapture log;
  const Record got = VorlixSerializer::DesirializeFromPath<Record>(world.data_dir().string(), "partly", type);
  // Starts from the defaults and sets only the four fields that were stored with a fitting value,
  // one of them inside "single", whose other field is refused.
  Record expected;
  expected.volume = 0.25f;
  expected.precise = 3.0;
  expected.name = "kept";
  expected.single.label = "solo";
  EXPECT_EQ(got, expected);
  EXPECT_EQ(log.count(LogLevel::Error), 3u) << "one line for each refused field: level, mood, values";
  EXPECT_EQ(log.count_containing("\"level\""), 1u);
  EXPECT_EQ(log.count_containing("\"values\""), 1u);
}

TEST_F(SerializerTest, DataFolderNamesThatLeaveItAreRefused) {
  // Beside the data folder, named after it, so no other test's file can be mistaken for one written here.
  const std::string beside = world.data_dir().filename().string() + "-outside";
  const std::filesystem::path outside = world.data_dir().parent_path() / beside;
  // Four ways to name something other than a file inside: straight up, up by way of a subfolder
  // (one ".." only undoes "sub", the second leaves), an absolute path, and no name at all.
  for (const std::string& name : {"../" + beside, "sub/../../" + beside, outside.string(), std::string()}) {
    SCOPED_TRACE(name);
    LogCapture log;
    VorlixSerializer::SerializeToPDP(world->resources(), sample(), name, SerializeType::Json);
    // Counted before the lookups below, so the error is that of the save alone.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(VorlixSerializer::FileExistsAtPDP(world->resources(), name));
    EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), name, SerializeType::Json), Record{});
  }
  // The capture of the loop is gone by now, so this one sees only the permitted save and load. The
  // folder "saves" does not exist yet and the save has to create it.
  LogCapture log;
  VorlixSerializer::SerializeToPDP(world->resources(), sample(), "saves/slot1.json", SerializeType::Json);
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "saves/slot1.json", SerializeType::Json),
            sample());
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << "a folder inside the data folder is fine";
}

TEST(SerializerResources, ReadsTheRequestedFormatWhenTwoFilesShareAName) {
  test::TempDir assets;
  test::TempDir data;
  EngineConfig config;
  config.assets_dir = assets.path();
  config.data_dir = data.path();
  config.persistent_prefs = false;
  Engine engine(config);
  // The three records differ only in level (1 for JSON, 2 for XML, 3 for binary), so the number
  // read back tells which file was opened.
  Record json = sample();
  json.level = 1;
  Record xml = sample();
  xml.level = 2;
  Record binary = sample();
  binary.level = 3;
  VorlixSerializer::SerializeToResources(engine.resources(), json, "save", SerializeType::Json);
  VorlixSerializer::SerializeToResources(engine.resources(), xml, "save", SerializeType::Xml);
  VorlixSerializer::SerializeToResources(engine.resources(), binary, "save", SerializeType::Binary);
  // All three files exist before the first load; a lookup that ignored the type would find the
  // same file each time and fail at least two of the checks.
  LogCapture log;
  EXPECT_EQ(VorlixSerializer::DeserializeFromResourses<Record>(engine.resources(), "save", SerializeType::Json).level,
            1);
  EXPECT_EQ(VorlixSerializer::DeserializeFromResourses<Record>(engine.resources(), "save", SerializeType::Xml).level,
            2);
  EXPECT_EQ(VorlixSerializer::DeserializeFromResourses<Record>(engine.resources(), "save", SerializeType::Binary).level,
            3);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// Another type sharing one field with Record.
struct Wider {
  int level = 7;
  std::string extra = "ignored";
  template <class V>
  void visit(V& v) {
    // Comes first on purpose: a reader of Record has to get past a field it does not know before
    // it reaches "level".
    v.field("extra", extra);
    v.field("level", level);
  }
};

TEST_F(SerializerTest, BinaryReadsOnlyTheFieldsOfTheRequestedType) {
  // A file written from another type: shared fields are read, the rest is ignored or defaulted.
  VorlixSerializer::SerializeToPDP(world->resources(), Wider{}, "wide.dat");
  // 7 is Wider's value and 1 would be Record's own default, so the check shows that the field was
  // really read. "name" is not in the file and keeps its default.
  const Record r = VorlixSerializer::DeserializeFromPDP<Record>(world->resources(), "wide.dat");
  EXPECT_EQ(r.level, 7);
  EXPECT_EQ(r.name, "default");
}

// Returns what the command prints to standard output. The exit status is dropped, so a missing
// tool shows up as empty output and callers must check for it.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  // Read in blocks and appended by count, so NUL bytes in the output survive; the decrypted UTF-16
  // below is full of them.
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

TEST_F(SerializerTest, EnvelopeDecryptsWithIndependentTools) {
  // Key and vector from Python's hashlib, decryption by the openssl command: an implementation
  // that shares none of our code.
  std::string salt_hex;
  // Two digits for each byte, zero included: 10 must become "0a", or fromhex would pair the digits
  // wrongly.
  for (unsigned char b : VorlixSerializer::kSalt) salt_hex += fmt::format("{:02x}", b);
  const std::string derived =
      run("python3 -c \"import hashlib;print(hashlib.pbkdf2_hmac('sha1', b'p4ss word', "
          "bytes.fromhex('" +
          salt_hex + "'), 1000, 48).hex())\"");
  // 48 derived bytes print as 96 hex digits, and print adds a line break, hence "at least". A
  // shorter result would make the substr calls below meaningless.
  ASSERT_GE(derived.size(), 96u) << "python3 is needed for this check";
  // The first 32 bytes (64 digits) are the AES-256 key and the next 16 (32 digits) the initial
  // vector; the line break is left behind.
  const std::string key = derived.substr(0, 64);
  const std::string iv = derived.substr(64, 32);

  const std::string json = R"({"level":42,"name":"x"})";
  const std::string file = (world.data_dir() / "envelope.txt").string();
  std::ofstream(file) << VorlixSerializer::Encrypt(json, "p4ss word");
  // -K and -iv pass the derived bytes as they are, so openssl derives nothing itself; -A makes it
  // read the base64 as one unbroken line.
  const std::string clear = run("openssl enc -d -aes-256-cbc -base64 -A -K " + key + " -iv " + iv + " -in " + file);
  // The envelope holds UTF-16 with the low byte first, so '{' is expected as 7B 00. Adding a zero
  // byte is correct only while the JSON is plain ASCII.
  std::string utf16;
  for (char ch : json) {
    utf16.push_back(ch);
    utf16.push_back('\0');
  }
  EXPECT_EQ(clear, utf16);
}

}  // namespace
}  // namespace pb::services
