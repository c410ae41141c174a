/*
 * Reads asset files from one folder, parses them as JSON and hands out typed, checked values.
 * `Assets::file` gets the bytes from `read`, parses them while watching for repeated keys, keeps
 * the document and returns an `AssetFields` view of its top object. The view's reads fetch a raw
 * value through `field`, test its type and size, then convert it; the ranged overloads add a limit
 * check on the result. `child` and `list` give views deeper into the same document, each carrying
 * a longer path. Problems end in an `AssetError` made from the file name and that path. Views
 * point into the kept documents, so the `Assets` must outlive them.
 */
#include "platform/core/Assets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace engine {

AssetError::AssetError(std::string file_name, std::string field_path, const std::string& problem)
    : std::runtime_error(file_name + (field_path.empty() ? "" : ": field '" + field_path + "'") + ": " + problem),
      file(std::move(file_name)), field(std::move(field_path)) {}

// Keeps a pointer to NODE, not a copy, so the document must stay alive and in place while this
// view is used.
AssetFields::AssetFields(const nlohmann::json& node, std::string file, std::string path)
    : m_node(&node), m_file(std::move(file)), m_path(std::move(path)) {}

// At the top object the path is empty and the key stands alone; below it, path "timer" and key
// "size" give "timer.size".
std::string AssetFields::path_of(std::string_view key) const {
    return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
}

void AssetFields::fail(std::string_view key, const std::string& problem) const {
    throw AssetError(m_file, path_of(key), problem);
}

namespace {
// Finite and inside float's range: a wider double does not convert to a float.
bool is_float(const nlohmann::json& value) {
    // Whole numbers pass too, so an author may write 2 where a float is read.
    if (!value.is_number()) {
        return false;
    }
    // Tested as a double before any narrowing: 1e39 is a finite double but lies above float's
    // maximum of about 3.4e38, so it is refused.
    const auto wide = value.get<double>();
    return std::isfinite(wide) && std::abs(wide) <= std::numeric_limits<float>::max();
}

// An integer that an int holds (a wider one would wrap).
bool is_int(const nlohmann::json& value) {
    // Unsigned values are tested first: read as int64_t, 18446744073709551615 would turn into -1
    // and pass the test below.
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()};
    }
    if (!value.is_number_integer()) {
        return false;
    }
    const auto wide = value.get<int64_t>();
    return wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max();
}

// Whole limits print as whole numbers ("1000000", not "1e+06").
std::string bound_text(double value) {
    // The size limit comes first so that the cast to int64_t cannot overflow; larger, fractional
    // and infinite bounds go through the stream, so 0.5 prints as "0.5".
    if (std::abs(value) < 1e15 && value == std::floor(value)) {
        return std::to_string(static_cast<int64_t>(value));
    }
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

// Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
// refused as well.
void AssetFields::check(std::string_view key, double value, Range range) const {
    if (!(value >= range.low && value <= range.high)) {
        fail(key, "must be between " + bound_text(range.low) + " and " + bound_text(range.high));
    }
}

// Picked over the overload above by its Entries argument. Limits 3 to 3 with two entries found
// give "needs 3 entries, found 2"; limits 1 to 4 with none give "needs 1 to 4 entries, found 0".
void AssetFields::check(std::string_view key, size_t found, Entries entries) const {
    if (found < entries.low || found > entries.high) {
        const std::string wanted = entries.low == entries.high
                                       ? std::to_string(entries.low)
                                       : std::to_string(entries.low) + " to " + std::to_string(entries.high);
        fail(key, "needs " + wanted + " entries, found " + std::to_string(found));
    }
}

// A key whose value is null counts as present, so the `_or` reads then throw about its type
// instead of using their fallback.
bool AssetFields::has(std::string_view key) const {
    return m_node->is_object() && m_node->contains(key);
}

// The typed reads all start here. The reference returned points into the document, nothing is
// copied.
const nlohmann::json& AssetFields::field(std::string_view key) const {
    if (!m_node->is_object()) {
        // The fault lies with this node and not with the key asked for, so the error names the
        // node's own path instead of going through `fail`.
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
    // Goes by how the number is written: 5.0 is stored as a floating-point value and is refused.
    // Size is tested separately below, so that 3000000000 gets its own message.
    if (!value.is_number_integer()) {
        fail(key, "expected an integer");
    }
    if (!is_int(value)) {
        fail(key, "integer out of range");
    }
    return value.get<int>();
}

float AssetFields::number(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_number()) {
        fail(key, "expected a number");
    }
    if (!is_float(value)) {
        fail(key, "expected a finite number");
    }
    return value.get<float>();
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
    // The order matters: the size is known to be 3 before any element is indexed. KEY is passed
    // in, so `vec3s` can have the error name a single entry.
    if (!value.is_array() || value.size() != 3 || !is_float(value[0]) || !is_float(value[1]) || !is_float(value[2])) {
        owner.fail(key, "expected [x, y, z]");
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

Vec3 AssetFields::vec3(std::string_view key) const {
    return to_vec3(field(key), *this, key);
}

// The fallback stands in for an absent key alone; a key that is present with a wrong value still
// throws. The other `_or` reads work the same way.
int AssetFields::integer_or(std::string_view key, int fallback) const {
    return has(key) ? integer(key) : fallback;
}
float AssetFields::number_or(std::string_view key, float fallback) const {
    return has(key) ? number(key) : fallback;
}
bool AssetFields::flag_or(std::string_view key, bool fallback) const {
    return has(key) ? flag(key) : fallback;
}
std::string AssetFields::text_or(std::string_view key, std::string_view fallback) const {
    return has(key) ? text(key) : std::string(fallback);
}

namespace {
// Why NAME is not a plain file name, or empty when it is one.
std::string file_name_problem(std::string_view name) {
    if (name.empty()) {
        return "is empty";
    }
    // Counts bytes, not characters: an accented letter in UTF-8 takes two or more.
    if (name.size() > MAX_FILE_NAME_BYTES) {
        return "is " + std::to_string(name.size()) + " bytes long, more than " + std::to_string(MAX_FILE_NAME_BYTES);
    }
    if (name == "." || name == "..") {
        return "is '" + std::string(name) + "', a folder";
    }
    if (name.find_first_of("/\\") != std::string_view::npos) {
        return "holds a '/' or '\\'";
    }
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and so
    // pass for control characters below 0x20.
    const bool control =
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return control ? "holds a control character" : "";
}
} // namespace

std::string AssetFields::file_name(std::string_view key) const {
    std::string name = text(key);
    const std::string problem = file_name_problem(name);
    if (!problem.empty()) {
        fail(key, "must be a plain file name (1 to " + std::to_string(MAX_FILE_NAME_BYTES) + " bytes, no folder): it " +
                      problem);
    }
    return name;
}

std::string AssetFields::asset_path(std::string_view key) const {
    std::string path = text(key);
    constexpr const char* WANTED = "must be a file inside the assets folder (a relative path of plain file names): ";
    // Tested apart for a clearer message; the loop would report the same path as having an empty
    // part.
    if (path.starts_with('/')) {
        fail(key, std::string(WANTED) + "it is an absolute path");
    }
    // Asset names stay relative, as they will be inside a phone's packaged archive.
    for (size_t start = 0;;) {
        // For "fonts/main.ttf" the first round finds the slash at 5 and tests "fonts"; the second
        // starts at 6, finds none and tests "main.ttf". In that last round `slash - start` is a
        // huge count, which substr cuts off at the end of the string.
        const size_t slash = path.find('/', start);
        const std::string problem = file_name_problem(std::string_view(path).substr(start, slash - start));
        // Testing part by part also refuses "a//b" and "a/", which hold an empty part, and "../a",
        // which would climb out of the folder.
        if (!problem.empty()) {
            fail(key, std::string(WANTED) + "a part of it " + problem);
        }
        if (slash == std::string::npos) {
            return path;
        }
        start = slash + 1;
    }
}

namespace {
// CHECK must accept just those values that convert to T without loss of range, since the
// conversion follows it directly. The first bad entry stops the read and is named by its index, as
// in "sizes[2]". An empty list gives an empty vector; limits on the count are left to the callers.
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
    return read_array<int>(*this, field(key), key, is_int, "integers");
}

std::vector<float> AssetFields::numbers(std::string_view key) const {
    return read_array<float>(*this, field(key), key, is_float, "finite numbers");
}

std::vector<std::string> AssetFields::texts(std::string_view key) const {
    return read_array<std::string>(
        *this, field(key), key, [](const nlohmann::json& v) { return v.is_string(); }, "strings");
}

std::vector<Vec3> AssetFields::vec3s(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_array()) {
        fail(key, "expected a list of [x, y, z]");
    }
    std::vector<Vec3> result;
    for (size_t i = 0; i < value.size(); ++i) {
        // The entry's name is passed as the key, so a bad third point is reported as "points[2]".
        result.push_back(to_vec3(value[i], *this, std::string(key) + "[" + std::to_string(i) + "]"));
    }
    return result;
}

// The plain read runs first, so a wrong type is reported before a wrong range; the other ranged
// reads keep this order.
int AssetFields::integer(std::string_view key, Range range) const {
    const int value = integer(key);
    check(key, value, range);
    return value;
}

float AssetFields::number(std::string_view key, Range range) const {
    const float value = number(key);
    check(key, value, range);
    return value;
}

Vec3 AssetFields::vec3(std::string_view key, Range range) const {
    const Vec3 value = vec3(key);
    for (const float coordinate : {value.x, value.y, value.z}) {
        check(key, coordinate, range);
    }
    return value;
}

// RANGE applies to an authored value; FALLBACK is returned unchecked, so the caller must pass one
// it can live with.
int AssetFields::integer_or(std::string_view key, int fallback, Range range) const {
    return has(key) ? integer(key, range) : fallback;
}

float AssetFields::number_or(std::string_view key, float fallback, Range range) const {
    return has(key) ? number(key, range) : fallback;
}

namespace {
std::string entry_key(std::string_view key, size_t index) {
    return std::string(key) + "[" + std::to_string(index) + "]";
}
} // namespace

// Defined here and not in the header, so it can be instantiated from this file alone, as the int
// and float lists below do. VALUES are already read when it is called: a mistyped entry is
// therefore reported before a wrong count, and a wrong count before an entry out of range.
template <class T>
std::vector<T> AssetFields::checked_list(std::string_view key, std::vector<T> values, Entries entries,
                                         Range range) const {
    check(key, values.size(), entries);
    for (size_t i = 0; i < values.size(); ++i) {
        check(entry_key(key, i), values[i], range);
    }
    return values;
}

std::vector<int> AssetFields::integers(std::string_view key, Entries entries, Range range) const {
    return checked_list(key, integers(key), entries, range);
}

std::vector<float> AssetFields::numbers(std::string_view key, Entries entries, Range range) const {
    return checked_list(key, numbers(key), entries, range);
}

std::vector<std::string> AssetFields::texts(std::string_view key, Entries entries) const {
    std::vector<std::string> values = texts(key);
    check(key, values.size(), entries);
    return values;
}

std::vector<Vec3> AssetFields::vec3s(std::string_view key, Entries entries, Range range) const {
    std::vector<Vec3> values = vec3s(key);
    check(key, values.size(), entries);
    for (size_t i = 0; i < values.size(); ++i) {
        for (const float coordinate : {values[i].x, values[i].y, values[i].z}) {
            check(entry_key(key, i), coordinate, range);
        }
    }
    return values;
}

std::vector<AssetFields> AssetFields::list(std::string_view key, Entries entries) const {
    std::vector<AssetFields> items = list(key);
    check(key, items.size(), entries);
    return items;
}

AssetFields AssetFields::child(std::string_view key) const {
    const nlohmann::json& value = field(key);
    if (!value.is_object()) {
        fail(key, "expected an object");
    }
    // The new view shares this document and extends the path, so errors deeper down still name the
    // way from the top.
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
            // Thrown directly because `item_path` is already complete; `fail` would put this
            // object's path in front of it a second time.
            throw AssetError(m_file, item_path, "expected an object");
        }
        result.emplace_back(value[i], m_file, item_path);
    }
    return result;
}

std::vector<std::string> AssetFields::keys() const {
    std::vector<std::string> result;
    // Unlike the field reads, this gives an empty list for a node that is not an object.
    if (m_node->is_object()) {
        for (auto it = m_node->begin(); it != m_node->end(); ++it) {
            result.push_back(it.key());
        }
    }
    return result;
}

namespace {

// Follows the parser through a document and notes the first key an object repeats: the parsed value keeps
// only the later one, so an author's earlier value would be dropped without a word.
class Duplicate_Keys {
  public:
    // Called by the parser for each event. `m_open` mirrors the objects and arrays now open,
    // innermost last. Returning true keeps the element in the parsed document; false would discard
    // it.
    bool on_event(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            // Must come before the push: the new object or array is an element of the one around
            // it, which is still the innermost at this point.
            count_element();
            m_open.push_back({.object = event == Event::object_start});
            break;
        case Event::object_end:
        case Event::array_end:
            m_open.pop_back();
            break;
        case Event::key:
            note_key(parsed.get<std::string>());
            break;
        case Event::value:
            count_element();
            break;
        }
        return true;
    }
    /// The path of the first repeated key ("timer.size"), or empty.
    [[nodiscard]] const std::string& first() const { return m_first; }

  private:
    // One open object or array. `keys` fills for objects and `next_index` counts for arrays;
    // `child` serves both and supplies one step of an error path.
    struct Open {
        bool object = false;
        std::set<std::string, std::less<>> keys;
        std::string child; ///< the key or "[index]" of the element being read
        size_t next_index = 0;
    };

    // Moves an array on to its next index. In an object the key event has already set `child`, and
    // the top value has nothing around it, so both are left alone.
    void count_element() {
        if (!m_open.empty() && !m_open.back().object) {
            m_open.back().child = "[" + std::to_string(m_open.back().next_index++) + "]";
        }
    }

    void note_key(const std::string& key) {
        Open& object = m_open.back();
        // The insert fails when the key was seen before in this same object; equal keys in
        // different objects do not clash. Later repeats leave `m_first` as it is.
        if (!object.keys.insert(key).second && m_first.empty()) {
            m_first = path_to(key);
        }
        object.child = key;
    }

    [[nodiscard]] std::string path_to(const std::string& key) const {
        std::string path;
        // Stops before the innermost object, whose step is KEY itself. In {"rows":[{"a":1,"a":2}]}
        // the outer steps are "rows" and "[0]", so the result is "rows[0].a": an index joins
        // without a dot.
        for (size_t i = 0; i + 1 < m_open.size(); ++i) {
            const std::string& step = m_open[i].child;
            path += (path.empty() || step.front() == '[' ? "" : ".") + step;
        }
        return path + (path.empty() ? "" : ".") + key;
    }

    std::vector<Open> m_open;
    std::string m_first;
};

nlohmann::json parse_document(const std::string& bytes, const std::string& display) {
    Duplicate_Keys duplicates;
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(
            bytes, [&duplicates](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
                return duplicates.on_event(event, parsed);
            });
    } catch (const nlohmann::json::parse_error& error) {
        throw AssetError(display, "", std::string("is not valid JSON (") + error.what() + ")");
    }
    // Looked at after the whole text has parsed, so a syntax error is reported ahead of a repeated
    // key.
    if (!duplicates.first().empty()) {
        throw AssetError(display, duplicates.first(), "this key appears twice in its object");
    }
    return document;
}

} // namespace

// Touches no file: a wrong folder shows at the first read.
Assets::Assets(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::string Assets::read(std::string_view name) const {
    const std::filesystem::path path = m_folder / std::string(name);
    const std::string display = path.string();
    // Checked before opening: a folder would throw from the stream and a pipe would block the launch.
    std::error_code error;
    // The error_code form reports failure through ERROR instead of throwing. It follows symbolic
    // links, so a link to a regular file is accepted.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() != std::filesystem::file_type::regular) {
        throw AssetError(display, "",
                         std::filesystem::exists(status) ? "is not a regular file"
                                                         : "cannot be opened (" + error.message() + ")");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw AssetError(display, "", "cannot be opened");
    }
    // In blocks: a stream's rdbuf() copied into another goes a character at a time, which in the browser
    // build made reading the font alone take a tenth of a second.
    std::string bytes;
    std::array<char, 1 << 16> block;
    // The last block is usually short, which makes the stream test false, so gcount must be asked
    // too or the tail would be lost. A file of 70000 bytes arrives as 65536 and then 4464; the
    // next read yields 0 and ends the loop.
    while (stream.read(block.data(), std::streamsize(block.size())) || stream.gcount() > 0) {
        bytes.append(block.data(), size_t(stream.gcount()));
    }
    // Reaching the end sets the eof and fail bits but not bad, so this singles out a real read
    // error.
    if (stream.bad()) {
        throw AssetError(display, "", "cannot be read");
    }
    return bytes;
}

AssetFields Assets::file(std::string_view name) {
    auto found = m_documents.find(name);
    if (found == m_documents.end()) {
        const std::string display = (m_folder / std::string(name)).string();
        // If reading or parsing throws, nothing has been stored yet, and a later call tries the
        // file again.
        nlohmann::json document = parse_document(read(name), display);
        if (!document.is_object()) {
            throw AssetError(display, "", "expected an object at the top");
        }
        // A std::map does not move its entries when others are added, so views handed out earlier
        // stay valid as more files are loaded.
        found = m_documents.emplace(std::string(name), std::move(document)).first;
    }
    return {found->second, (m_folder / found->first).string(), ""};
}

} // namespace engine
