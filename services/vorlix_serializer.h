// VorlixSerializer: objects to files and back as binary, XML or JSON, optionally encrypted JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/resources.h"
#include "services/serial_value.h"

namespace pb::services {

enum class SerializeType { Binary = 0, Xml = 1, Json = 2 };

// Save contracts the framework declares for games that want them.
class SavableObject {
 public:
  virtual ~SavableObject() = default;
};
class VorlixISavable {
 public:
  virtual ~VorlixISavable() = default;
  virtual SavableObject SaveObject() = 0;
  virtual void LoadObject(const SavableObject& savableObject) = 0;
};
class VorlixICloudSavable {
 public:
  virtual ~VorlixICloudSavable() = default;
  virtual bool IsRequiredCloudSave() const = 0;
  virtual std::string SaveCloudField() const = 0;
  virtual std::string SaveCloudData() = 0;
  virtual void LoadCloudData(const std::string& data) = 0;
};

// Every reader gives a freshly constructed T when the file is missing or cannot be read (with an
// error line), so callers always receive an object. Writers log failures and write nothing else.
// The per-user ("PDP") and resources operations take the Resources of the engine whose folders they
// use (`engine().resources()`); the path operations need none.
class VorlixSerializer {
 public:
  // The writable per-user data folder followed by "/".
  [[nodiscard]] static std::string userDataFolder(const Resources& resources);

  template <class T>
  static void SerializeToPDP(const Resources& resources, const T& object, std::string_view fileName,
                             SerializeType type = SerializeType::Binary, std::string_view secureKey = "") {
    if (const auto file = pdp_file(resources, fileName)) write_as(to_value(object), *file, type, secureKey);
  }
  template <class T>
  static void SerializeToPath(const T& object, std::string_view directoryPath, std::string_view fileName,
                              SerializeType type = SerializeType::Binary) {
    write_as(to_value(object), join(directoryPath, fileName), type, "");
  }
  template <class T>
  static void SerializeToResources(const Resources& resources, const T& object, std::string_view fileName,
                                   SerializeType type = SerializeType::Binary) {
    const SerializeType used = checked(type);
    write_as(to_value(object), resources_file(resources, fileName, used), used, "");
  }
  template <class T>
  static void BinarySerializeToPath(const T& object, std::string_view absolutePath) {
    write_as(to_value(object), std::string(absolutePath), SerializeType::Binary, "");
  }
  template <class T>
  static void XmlSerializeToPath(const T& object, std::string_view absolutePath) {
    write_as(to_value(object), std::string(absolutePath), SerializeType::Xml, "");
  }
  template <class T>
  static void JsonSerializeToPath(const T& object, std::string_view absolutePath, std::string_view secureKey = "") {
    write_as(to_value(object), std::string(absolutePath), SerializeType::Json, secureKey);
  }
  template <class T>
  static void BinarySeserializeToResourses(const Resources& resources, const T& object, std::string_view fileName) {
    SerializeToResources(resources, object, fileName, SerializeType::Binary);
  }
  template <class T>
  static void XmlSeserializeToResourses(const Resources& resources, const T& object, std::string_view fileName) {
    SerializeToResources(resources, object, fileName, SerializeType::Xml);
  }
  template <class T>
  static void JsonSeserializeToResourses(const Resources& resources, const T& object, std::string_view fileName) {
    SerializeToResources(resources, object, fileName, SerializeType::Json);
  }

  template <class T>
  [[nodiscard]] static T DeserializeFromPDP(const Resources& resources, std::string_view fileName,
                                            SerializeType type = SerializeType::Binary, std::string_view secureKey = "",
                                            bool logIfFileNotExists = true) {
    const auto file = pdp_file(resources, fileName);
    if (!file) return T{};
    return read_into<T>(read_file(*file, type, secureKey, logIfFileNotExists));
  }
  template <class T>
  [[nodiscard]] static T DesirializeFromPath(std::string_view directoryPath, std::string_view fileName,
                                             SerializeType type = SerializeType::Binary) {
    return read_into<T>(read_file(join(directoryPath, fileName), type, "", true));
  }
  template <class T>
  [[nodiscard]] static T DeserializeFromResourses(const Resources& resources, std::string_view fileName,
                                                  SerializeType type = SerializeType::Binary) {
    return read_into<T>(read_resource(resources, fileName, type, true));
  }
  template <class T>
  [[nodiscard]] static T BinaryDeserializeFromPath(std::string_view absolutePath, bool logIfFileNotExists = true) {
    return read_into<T>(read_file(std::string(absolutePath), SerializeType::Binary, "", logIfFileNotExists));
  }
  template <class T>
  [[nodiscard]] static T XmlDeserializeFromPath(std::string_view absolutePath, bool logIfFileNotExists = true) {
    return read_into<T>(read_file(std::string(absolutePath), SerializeType::Xml, "", logIfFileNotExists));
  }
  template <class T>
  [[nodiscard]] static T JsonDeserializeFromPath(std::string_view absolutePath, std::string_view secureKey = "",
                                                 bool logIfFileNotExists = true) {
    return read_into<T>(read_file(std::string(absolutePath), SerializeType::Json, secureKey, logIfFileNotExists));
  }
  template <class T>
  [[nodiscard]] static T BinaryDeserializeFromResourses(const Resources& resources, std::string_view fileName,
                                                        bool logIfFileNotExists = true) {
    return read_into<T>(read_resource(resources, fileName, SerializeType::Binary, logIfFileNotExists));
  }
  template <class T>
  [[nodiscard]] static T XmlDeserializeFromResourses(const Resources& resources, std::string_view fileName,
                                                     bool logIfFileNotExists = true) {
    return read_into<T>(read_resource(resources, fileName, SerializeType::Xml, logIfFileNotExists));
  }
  template <class T>
  [[nodiscard]] static T JsonDeserializeFromResourses(const Resources& resources, std::string_view fileName,
                                                      bool logIfFileNotExists = true) {
    return read_into<T>(read_resource(resources, fileName, SerializeType::Json, logIfFileNotExists));
  }

  [[nodiscard]] static bool FileExistsAtPDP(const Resources& resources, std::string_view fileName);
  [[nodiscard]] static bool FileExistsAtPath(std::string_view absolutePath);
  [[nodiscard]] static bool FileExistsAtPath(std::string_view directoryPath, std::string_view fileName);
  [[nodiscard]] static bool FileExistsAtResources(const Resources& resources, std::string_view fileName);
  [[nodiscard]] static std::string LoadTextFileAtPath(std::string_view absolutePath);
  static void DeleteFileAtPDP(const Resources& resources, std::string_view fileName);
  static void DeleteFileAtPath(std::string_view absolutePath);
  static void DeleteFileAtPath(std::string_view directoryPath, std::string_view fileName);
  static void DeleteFileResourses(const Resources& resources, std::string_view fileName);
  static void PrintHelp();

  // The encryption envelope: UTF-16LE text, PBKDF2-HMAC-SHA1 (1000 rounds, the fixed salt) giving a
  // 32-byte AES key and a 16-byte vector, AES-256-CBC with PKCS#7, Base64 on one line.
  [[nodiscard]] static std::string Encrypt(std::string_view clearText, std::string_view EncryptionKey);
  // The reverse; spaces count as '+'. A damaged text or a wrong key logs an error and gives "".
  [[nodiscard]] static std::string Decrypt(std::string_view cipherText, std::string_view EncryptionKey);
  [[nodiscard]] static std::optional<std::string> TryDecrypt(std::string_view cipherText, std::string_view key);

  // The fixed salt of every key derivation; files written with another salt cannot be read.
  static constexpr unsigned char kSalt[13] = {0x70, 0x6c, 0x61, 0x79, 0x62, 0x6f, 0x78,
                                              0x2e, 0x73, 0x61, 0x6c, 0x74, 0x31};
  static constexpr int kIterations = 1000;

  // Encodings of the neutral tree (public for tests of the formats themselves).
  [[nodiscard]] static std::string encode(const SerialValue& value, SerializeType type);
  // Whether the encoding can hold the whole tree; the writers refuse one it cannot (with an error).
  [[nodiscard]] static bool writable(const SerialValue& value, SerializeType type);
  [[nodiscard]] static std::optional<SerialValue> decode(std::string_view bytes, SerializeType type,
                                                         std::string* error);

 private:
  struct Read {
    std::optional<SerialValue> value;
    bool lenient = false;
  };
  template <class T>
  static T read_into(const Read& read) {
    T object{};
    if (!read.value) return object;
    ReadContext context{.lenient = read.lenient, .refused = {}};
    try {
      from_value(*read.value, object, context, "");
    } catch (const SerialError& e) {
      report_read_error(e.what());
      return T{};
    }
    for (const std::string& why : context.refused) report_read_error(why + " It keeps its default value.");
    return object;
  }
  [[nodiscard]] static SerializeType checked(SerializeType type);
  [[nodiscard]] static std::string join(std::string_view directory, std::string_view file);
  // The file of a name in the user data folder; nothing (one error) for a name that would leave it
  // ("../x", an absolute path) or is empty.
  [[nodiscard]] static std::optional<std::string> pdp_file(const Resources& resources, std::string_view fileName);
  [[nodiscard]] static std::string resources_file(const Resources& resources, std::string_view fileName,
                                                  SerializeType type);
  static void write_as(const SerialValue& value, const std::string& path, SerializeType type, std::string_view key);
  [[nodiscard]] static Read read_file(const std::string& path, SerializeType type, std::string_view key, bool log);
  [[nodiscard]] static Read read_resource(const Resources& resources, std::string_view fileName, SerializeType type,
                                          bool log);
  static void report_read_error(std::string_view message);
};

}  // namespace pb::services
