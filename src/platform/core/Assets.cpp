#include "platform/core/Assets.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace engine {

AssetError::AssetError(std::string file_name, std::string field_path, const std::string& problem)
    : std::runtime_error(file_name + (field_path.empty() ? "" : ": field '" + field_path + "'") + ": " + problem),
      file(std::move(file_name)), field(std::move(field_path)) {}

AssetFields::AssetFields(const nlohmann::json& node, std::string file, std::string path)
    : m_node(&node), m_file(std::move(file)), m_path(std::move(path)) {}

std::string AssetFields::path_of(std::string_view key) const {
    return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
}

void AssetFields::fail(std::string_view key, const std::string& problem) const {
    throw AssetError(m_file, path_of(key), problem);
}

bool AssetFields::has(std::string_view key) const { return m_node->is_object() && m_node->contains(key); }

const nlohmann::json& AssetFields::field(std::string_view key) const {
    if (!m_node->is_object()) {
        throw AssetError(m_file, m_path, "expected an object");
    }
    auto found = m_node->find(key);
    if (found == m_node->end()) {
        fail(key, "missing");
    }
    return *found;
}

int AssetFields::integer(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_number_integer()) {
        fail(key, "expected an integer");
    }
    const auto wide = value.get<int64_t>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        fail(key, "integer out of range");
    }
    return static_cast<int>(wide);
}

float AssetFields::number(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_number()) {
        fail(key, "expected a number");
    }
    const auto result = value.get<double>();
    if (!std::isfinite(result)) {
        fail(key, "expected a finite number");
    }
    return static_cast<float>(result);
}

bool AssetFields::flag(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_boolean()) {
        fail(key, "expected true or false");
    }
    return value.get<bool>();
}

std::string AssetFields::text(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_string()) {
        fail(key, "expected a string");
    }
    return value.get<std::string>();
}

Vec3 AssetFields::to_vec3(const nlohmann::json& value, const AssetFields& owner, std::string_view key) {
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        owner.fail(key, "expected [x, y, z]");
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

Vec3 AssetFields::vec3(std::string_view key) const { return to_vec3(field(key), *this, key); }

int AssetFields::integer_or(std::string_view key, int fallback) const { return has(key) ? integer(key) : fallback; }
float AssetFields::number_or(std::string_view key, float fallback) const { return has(key) ? number(key) : fallback; }
bool AssetFields::flag_or(std::string_view key, bool fallback) const { return has(key) ? flag(key) : fallback; }
std::string AssetFields::text_or(std::string_view key, std::string_view fallback) const {
    return has(key) ? text(key) : std::string(fallback);
}

namespace {
template <class T, class Check>
std::vector<T> read_array(const AssetFields& owner, const nlohmann::json& value, std::string_view key, Check check,
                          const char* expected) {
    if (!value.is_array()) {
        owner.fail(key, std::string("expected a list of ") + expected);
    }
    std::vector<T> result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (!check(value[i])) {
            owner.fail(std::string(key) + "[" + std::to_string(i) + "]", std::string("expected ") + expected);
        }
        result.push_back(value[i].get<T>());
    }
    return result;
}
} // namespace

std::vector<int> AssetFields::integers(std::string_view key) const {
    return read_array<int>(*this, field(key), key, [](const nlohmann::json& v) { return v.is_number_integer(); },
                           "integers");
}

std::vector<float> AssetFields::numbers(std::string_view key) const {
    return read_array<float>(*this, field(key), key, [](const nlohmann::json& v) { return v.is_number(); },
                             "numbers");
}

std::vector<std::string> AssetFields::texts(std::string_view key) const {
    return read_array<std::string>(*this, field(key), key, [](const nlohmann::json& v) { return v.is_string(); },
                                   "strings");
}

std::vector<Vec3> AssetFields::vec3s(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_array()) {
        fail(key, "expected a list of [x, y, z]");
    }
    std::vector<Vec3> result;
    for (size_t i = 0; i < value.size(); ++i) {
        result.push_back(to_vec3(value[i], *this, std::string(key) + "[" + std::to_string(i) + "]"));
    }
    return result;
}

AssetFields AssetFields::child(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_object()) {
        fail(key, "expected an object");
    }
    return {value, m_file, path_of(key)};
}

std::vector<AssetFields> AssetFields::list(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_array()) {
        fail(key, "expected a list of objects");
    }
    std::vector<AssetFields> result;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string item_path = path_of(key) + "[" + std::to_string(i) + "]";
        if (!value[i].is_object()) {
            throw AssetError(m_file, item_path, "expected an object");
        }
        result.emplace_back(value[i], m_file, item_path);
    }
    return result;
}

std::vector<std::string> AssetFields::keys() const {
    std::vector<std::string> result;
    if (m_node->is_object()) {
        for (auto it = m_node->begin(); it != m_node->end(); ++it) {
            result.push_back(it.key());
        }
    }
    return result;
}

Assets::Assets(std::filesystem::path folder) : m_folder(std::move(folder)) {}

AssetFields Assets::file(std::string_view name) {
    auto found = m_documents.find(name);
    if (found == m_documents.end()) {
        const std::string display = "assets/" + std::string(name);
        std::ifstream stream(m_folder / std::string(name));
        if (!stream) {
            throw AssetError(display, "", "cannot be opened");
        }
        nlohmann::json document;
        try {
            document = nlohmann::json::parse(stream);
        } catch (const nlohmann::json::parse_error& error) {
            throw AssetError(display, "", std::string("is not valid JSON (") + error.what() + ")");
        }
        if (!document.is_object()) {
            throw AssetError(display, "", "expected an object at the top");
        }
        found = m_documents.emplace(std::string(name), std::move(document)).first;
    }
    return {found->second, "assets/" + found->first, ""};
}

} // namespace engine
