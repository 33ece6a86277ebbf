// The serializer: round trips through every encoding and place, the encryption envelope checked
// against independent tools, and damaged input giving a default object with one error.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "engine/core/log.h"
#include "services/vorlix_serializer.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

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

enum class Mood { Calm = 0, Eager = 3 };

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

Record sample() {
  Record r;
  r.level = 42;
  r.volume = 0.1f;
  r.precise = -12345.678901;
  r.vibrate = false;
  r.name = "Ünïcødé <&> \"quoted\" 中文";
  r.mood = Mood::Eager;
  r.words = {"alpha", "", "gamma"};
  r.inners = {{"one", {1, 2, 3}}, {"two", {}}, {"", {-7}}};
  r.single = {"solo", {9}};
  return r;
}

class SerializerTest : public ::testing::Test {
 protected:
  test::TestWorld world;
};

class EncodingTest : public SerializerTest, public ::testing::WithParamInterface<SerializeType> {};

TEST_P(EncodingTest, RoundTripsThroughEveryPlace) {
  const SerializeType type = GetParam();
  const Record r = sample();
  LogCapture log;

  VorlixSerializer::SerializeToPDP(r, "record.dat", type);
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>("record.dat", type), r);

  const std::string dir = world.data_dir().string() + "/elsewhere";
  VorlixSerializer::SerializeToPath(r, dir, "record.dat", type);
  EXPECT_TRUE(VorlixSerializer::FileExistsAtPath(dir, "record.dat"));
  EXPECT_EQ(VorlixSerializer::DesirializeFromPath<Record>(dir, "record.dat", type), r);

  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Types, EncodingTest, ::testing::Values(SerializeType::Binary, SerializeType::Xml, SerializeType::Json),
    [](const auto& p) {
      return std::string(p.param == SerializeType::Binary ? "Binary" : p.param == SerializeType::Xml ? "Xml" : "Json");
    });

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
    const std::string name = std::string("levels") + ext;  // a distinct bare name per encoding
    VorlixSerializer::SerializeToResources(r, name, type);
    EXPECT_TRUE(std::filesystem::exists(assets.path() / (name + ext))) << name + ext;
    EXPECT_TRUE(VorlixSerializer::FileExistsAtResources(name));
    EXPECT_EQ(VorlixSerializer::DeserializeFromResourses<Record>(name, type), r);
    VorlixSerializer::DeleteFileResourses(name + ext);
    EXPECT_FALSE(VorlixSerializer::FileExistsAtResources(name));
  }
}

TEST_F(SerializerTest, JsonIsCompactAndNamesPublicFields) {
  VorlixSerializer::JsonSerializeToPath(Inner{"a", {1}}, world.data_dir().string() + "/i.json");
  EXPECT_EQ(VorlixSerializer::LoadTextFileAtPath(world.data_dir().string() + "/i.json"),
            R"({"label":"a","values":[1]})");
}

TEST_F(SerializerTest, MissingFileGivesADefaultAndLogsOnlyWhenAsked) {
  {
    LogCapture log;
    EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>("never.dat"), Record{});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "File at path : \"" + VorlixSerializer::userDataFolder() + "never.dat\" does not exist.");
  }
  {
    LogCapture log;
    EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>("never.dat", SerializeType::Json, "", false), Record{});
    EXPECT_TRUE(log.lines().empty());
  }
  {
    LogCapture log;
    EXPECT_EQ(VorlixSerializer::DeserializeFromResourses<Record>("nothing", SerializeType::Json), Record{});
    EXPECT_TRUE(
        log.contains("File : \"nothing\" does not exist at Resources folder. Maybe file located at subsidiary "
                     "folder or there is extention in the end of file name."));
  }
}

TEST_F(SerializerTest, UnknownTypeFallsBackToBinaryWithOneError) {
  LogCapture log;
  VorlixSerializer::SerializeToPDP(sample(), "five.dat", static_cast<SerializeType>(5));
  EXPECT_EQ(log.count_containing("Serialization type is not found."), 1u);
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>("five.dat", SerializeType::Binary), sample());
}

TEST_F(SerializerTest, EncryptedJsonRoundTripsAndIsStable) {
  const Record r = sample();
  VorlixSerializer::SerializeToPDP(r, "secret.json", SerializeType::Json, "hunter2");
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>("secret.json", SerializeType::Json, "hunter2"), r);
  const std::string a = VorlixSerializer::Encrypt("same text", "k");
  EXPECT_EQ(a, VorlixSerializer::Encrypt("same text", "k")) << "fixed salt: key and vector depend on the password only";
  EXPECT_NE(a, VorlixSerializer::Encrypt("same text", "other"));
  std::string spaced = a;
  for (char& c : spaced) {
    if (c == '+') c = ' ';
  }
  EXPECT_EQ(VorlixSerializer::Decrypt(spaced, "k"), "same text");
}

TEST_F(SerializerTest, EncryptedFileReadWithoutTheKeyIsADefaultAndTheParseError) {
  VorlixSerializer::SerializeToPDP(sample(), "secret.json", SerializeType::Json, "hunter2");
  LogCapture log;
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Record>("secret.json", SerializeType::Json), Record{});
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("parse error")) << log.lines()[0].text;
}

struct DamageCase {
  const char* what;
  SerializeType type;
  const char* key;
  std::string bytes;  // empty: derive from a good file (see the test)
};

class DamagedFileTest : public SerializerTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, GivesADefaultObjectAndOneErrorLine) {
  const DamageCase c = GetParam();
  const std::string path = world.data_dir().string() + "/damaged";
  std::string bytes = c.bytes;
  if (bytes.empty()) {
    // A good file cut in half.
    VorlixSerializer::SerializeToPDP(sample(), "good", c.type, c.key);
    bytes = *Resources::read_file(world.data_dir() / "good");
    bytes.resize(bytes.size() / 2);
  }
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
  EXPECT_EQ(got, Record{});
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(DamageCase{"binary_garbage", SerializeType::Binary, "", "\x01\x02garbage bytes\xff"},
                      DamageCase{"binary_truncated", SerializeType::Binary, "", ""},
                      DamageCase{"binary_huge_count", SerializeType::Binary, "",
                                 std::string("PBSR\x01\x06\xff\xff\xff\x7f", 10)},
                      DamageCase{"xml_garbage", SerializeType::Xml, "", "<Object><level>4</lev"},
                      DamageCase{"xml_wrong_shape", SerializeType::Xml, "", "<Object><level>four</level></Object>"},
                      DamageCase{"json_garbage", SerializeType::Json, "", "{\"level\": [}"},
                      DamageCase{"json_wrong_type", SerializeType::Json, "", "{\"level\": \"high\"}"},
                      DamageCase{"json_out_of_range", SerializeType::Json, "", "{\"level\": 99999999999}"},
                      DamageCase{"json_encrypted_truncated", SerializeType::Json, "key", ""},
                      DamageCase{"json_encrypted_garbage", SerializeType::Json, "key", "not base64 at all!"},
                      DamageCase{"json_wrong_key", SerializeType::Json, "wrong",
                                 VorlixSerializer::Encrypt("{\"level\":3}", "right")}),
    [](const auto& p) { return std::string(p.param.what); });

// Another type sharing one field with Record.
struct Wider {
  int level = 7;
  std::string extra = "ignored";
  template <class V>
  void visit(V& v) {
    v.field("extra", extra);
    v.field("level", level);
  }
};

TEST_F(SerializerTest, BinaryReadsOnlyTheFieldsOfTheRequestedType) {
  // A file written from another type: shared fields are read, the rest is ignored or defaulted.
  VorlixSerializer::SerializeToPDP(Wider{}, "wide.dat");
  const Record r = VorlixSerializer::DeserializeFromPDP<Record>("wide.dat");
  EXPECT_EQ(r.level, 7);
  EXPECT_EQ(r.name, "default");
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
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
  for (unsigned char b : VorlixSerializer::kSalt) salt_hex += fmt::format("{:02x}", b);
  const std::string derived =
      run("python3 -c \"import hashlib;print(hashlib.pbkdf2_hmac('sha1', b'p4ss word', "
          "bytes.fromhex('" +
          salt_hex + "'), 1000, 48).hex())\"");
  ASSERT_GE(derived.size(), 96u) << "python3 is needed for this check";
  const std::string key = derived.substr(0, 64);
  const std::string iv = derived.substr(64, 32);

  const std::string json = R"({"level":42,"name":"x"})";
  const std::string file = (world.data_dir() / "envelope.txt").string();
  std::ofstream(file) << VorlixSerializer::Encrypt(json, "p4ss word");
  const std::string clear = run("openssl enc -d -aes-256-cbc -base64 -A -K " + key + " -iv " + iv + " -in " + file);
  std::string utf16;
  for (char ch : json) {
    utf16.push_back(ch);
    utf16.push_back('\0');
  }
  EXPECT_EQ(clear, utf16);
}

}  // namespace
}  // namespace pb::services
