#pragma once
// Data assets: authored values in assets/*.json, and the shared in-memory records made from them.
//
// `Assets` reads a JSON file once and keeps it. `AssetFields` reads typed fields out of one JSON object
// and throws `AssetError` naming the file and the field path when a field is missing, has the wrong
// type or lies outside its `Range` (every authored number gets the range the game can live with; a
// list gets its `Entries`); the launch catches it and stops with that one error (exit code 2). Only regular
// files are read: a folder, a pipe or a device is refused without being opened. A key that an object of
// the file repeats is refused when the file is parsed, naming its path: JSON would keep the later value. Records are
// made once per run by `record<T>()`, from T::ASSET_FILE through `T T::load(const AssetFields&)`, and then live, shared
// and mutable, for the whole run: they start from their authored values at each launch.
// `read` is the one place where asset bytes come from (JSON files, and anything else the game ships):
// today a folder on disk; a phone's packaged archive later only needs another body for it.

#include "platform/base/Math.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// A missing, malformed or mistyped authored value.
class AssetError : public std::runtime_error {
  public:
    AssetError(std::string file, std::string field, const std::string& problem);
    std::string file;
    std::string field;
};

/// Inclusive limits of an authored number; a value outside them is refused at load.
struct Range {
    double low = 0.0;
    double high = 0.0;
};

/// Inclusive limits on how many entries an authored list holds.
struct Entries {
    size_t low = 0;
    size_t high = 0;
};

/// The longest name of one file or folder that common file systems take.
inline constexpr size_t MAX_FILE_NAME_BYTES = 255;

/// Typed reads from one JSON object of one asset file.
class AssetFields {
  public:
    AssetFields(const nlohmann::json& node, std::string file, std::string path);

    [[nodiscard]] bool has(std::string_view key) const;
    [[nodiscard]] int integer(std::string_view key) const;
    [[nodiscard]] float number(std::string_view key) const;
    [[nodiscard]] bool flag(std::string_view key) const;
    [[nodiscard]] std::string text(std::string_view key) const;
    /// [x, y, z]
    [[nodiscard]] Vec3 vec3(std::string_view key) const;
    [[nodiscard]] int integer_or(std::string_view key, int fallback) const;
    [[nodiscard]] float number_or(std::string_view key, float fallback) const;
    [[nodiscard]] bool flag_or(std::string_view key, bool fallback) const;
    [[nodiscard]] std::string text_or(std::string_view key, std::string_view fallback) const;
    /// A plain file name, as a file in a folder is named on any system the game runs on: 1 to
    /// MAX_FILE_NAME_BYTES bytes, no '/', '\\' or control character, not "." or "..".
    [[nodiscard]] std::string file_name(std::string_view key) const;
    /// A relative path inside the assets of plain file names (see file_name) joined by '/'.
    [[nodiscard]] std::string asset_path(std::string_view key) const;
    [[nodiscard]] std::vector<int> integers(std::string_view key) const;
    [[nodiscard]] std::vector<float> numbers(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> texts(std::string_view key) const;
    [[nodiscard]] std::vector<Vec3> vec3s(std::string_view key) const;
    /// The ranged reads: the value (every coordinate, every entry) must lie in BOUNDS.
    [[nodiscard]] int integer(std::string_view key, Range range) const;
    [[nodiscard]] float number(std::string_view key, Range range) const;
    [[nodiscard]] Vec3 vec3(std::string_view key, Range range) const;
    [[nodiscard]] int integer_or(std::string_view key, int fallback, Range range) const;
    [[nodiscard]] float number_or(std::string_view key, float fallback, Range range) const;
    [[nodiscard]] std::vector<int> integers(std::string_view key, Entries entries, Range range) const;
    [[nodiscard]] std::vector<float> numbers(std::string_view key, Entries entries, Range range) const;
    [[nodiscard]] std::vector<std::string> texts(std::string_view key, Entries entries) const;
    [[nodiscard]] std::vector<Vec3> vec3s(std::string_view key, Entries entries, Range range) const;
    /// A nested object.
    [[nodiscard]] AssetFields child(std::string_view key) const;
    /// An array of objects.
    [[nodiscard]] std::vector<AssetFields> list(std::string_view key) const;
    [[nodiscard]] std::vector<AssetFields> list(std::string_view key, Entries entries) const;
    /// The keys of this object, in file order is not kept: sorted.
    [[nodiscard]] std::vector<std::string> keys() const;
    [[nodiscard]] const nlohmann::json& json() const { return *m_node; }
    [[nodiscard]] const std::string& file() const { return m_file; }
    /// Throws an AssetError about KEY of this object.
    [[noreturn]] void fail(std::string_view key, const std::string& problem) const;

  private:
    const nlohmann::json& field(std::string_view key) const;
    void check(std::string_view key, double value, Range range) const;
    void check(std::string_view key, size_t found, Entries entries) const;
    /// VALUES read at KEY, with their count and every entry checked.
    template <class T>
    std::vector<T> checked_list(std::string_view key, std::vector<T> values, Entries entries, Range range) const;
    [[nodiscard]] std::string path_of(std::string_view key) const;
    static Vec3 to_vec3(const nlohmann::json& value, const AssetFields& owner, std::string_view key);

    const nlohmann::json* m_node;
    std::string m_file;
    std::string m_path;
};

class Assets {
  public:
    /// Reads files from FOLDER (usually the project's assets/); errors name FOLDER/NAME as given.
    explicit Assets(std::filesystem::path folder);

    /// The top object of NAME (e.g. "project.json"), read on first use. Throws AssetError, also when
    /// FOLDER/NAME is not a regular file or an object in it repeats a key.
    [[nodiscard]] AssetFields file(std::string_view name);
    /// The bytes of NAME in the asset folder. Throws AssetError naming FOLDER/NAME when it is not a
    /// regular file or cannot be read.
    [[nodiscard]] std::string read(std::string_view name) const;
    [[nodiscard]] const std::filesystem::path& folder() const { return m_folder; }

    /// The run's one record of type T, made from its asset file on first use. Throws AssetError.
    template <class T> T& record() {
        const std::type_index type(typeid(T));
        auto found = m_records.find(type);
        if (found == m_records.end()) {
            auto made = std::make_shared<T>(T::load(file(T::ASSET_FILE)));
            found = m_records.emplace(type, std::move(made)).first;
        }
        return *static_cast<T*>(found->second.get());
    }
    /// The run's record of type T if one was made or put in place, else null.
    template <class T> T* find_record() {
        const auto found = m_records.find(std::type_index(typeid(T)));
        return found == m_records.end() ? nullptr : static_cast<T*>(found->second.get());
    }
    /// Puts a record in place (records read with more than their file, tests, tools); replaces any earlier one.
    template <class T> T& put_record(T value) {
        auto made = std::make_shared<T>(std::move(value));
        T& result = *made;
        m_records[std::type_index(typeid(T))] = std::move(made);
        return result;
    }

  private:
    std::filesystem::path m_folder;
    std::map<std::string, nlohmann::json, std::less<>> m_documents;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_records;
};

} // namespace engine
