#include "Tree_Store.h"

#include "platform/services/RealtimeDatabase.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <stdexcept>

namespace db_server {

using nlohmann::json;

namespace {

// Finalises a statement on every way out.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    [[nodiscard]] bool ready() const { return m_statement != nullptr; }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(m_statement); }
    [[nodiscard]] std::string column(int index) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
        return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, index)))
                               : std::string();
    }

  private:
    sqlite3_stmt* m_statement = nullptr;
};

// The upper end of a subtree's key range: '/' + 1 is '0', so "/a/" <= key < "/a0" is everything under "/a".
std::string subtree_end(const std::string& path) { return path + "0"; }

bool is_timestamp_placeholder(const json& value) {
    return value.is_object() && value.size() == 1 && value.contains(".sv") && value[".sv"] == "timestamp";
}

// Keys on a path ("/a/b" has two); the path's own depth in the tree.
int path_depth(std::string_view path) { return static_cast<int>(std::count(path.begin(), path.end(), '/')); }

// Resolves placeholders, turns arrays into objects, and checks every key. DEPTH is the number of keys on
// the value's path; a leaf may sit no deeper than MAX_TREE_DEPTH. False on a bad key or depth.
bool prepare_value(json& value, int64_t now_ms, int depth) {
    if (depth > MAX_TREE_DEPTH) {
        return false;
    }
    if (is_timestamp_placeholder(value)) {
        value = now_ms;
        return true;
    }
    if (value.is_array()) {
        json object = json::object();
        for (size_t i = 0; i < value.size(); ++i) {
            object[std::to_string(i)] = std::move(value[i]);
        }
        value = std::move(object);
    }
    if (value.is_object()) {
        for (auto& [key, child] : value.items()) {
            if (!engine::is_database_key(key) || !prepare_value(child, now_ms, depth + 1)) {
                return false;
            }
        }
    }
    return true;
}

// Parses with a nesting limit, so a deep body is refused before it is built.
bool parse_value(std::string_view text, json& out) {
    const json::parser_callback_t limit = [](int depth, json::parse_event_t, json&) {
        if (depth > MAX_TREE_DEPTH + 1) {
            throw std::length_error("too deep");
        }
        return true;
    };
    try {
        out = json::parse(text.begin(), text.end(), limit);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// JSON text that never throws: a stored byte that is not UTF-8 (written by another program) comes out
// as U+FFFD rather than failing the read.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// FNV-1a of the value's text: changes whenever the value does.
std::string etag_of(const std::string& text) {
    uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// Puts LEAF_VALUE at the relative path RELATIVE ("a/b") inside TREE, making the objects on the way.
void place_leaf(json& tree, std::string_view relative, json leaf_value) {
    json* node = &tree;
    size_t begin = 0;
    for (;;) {
        const size_t end = relative.find('/', begin);
        const std::string key(relative.substr(begin, end == std::string_view::npos ? relative.size() - begin : end - begin));
        if (end == std::string_view::npos) {
            (*node)[key] = std::move(leaf_value);
            return;
        }
        node = &(*node)[key];
        if (!node->is_object()) {
            *node = json::object(); // a leaf with leaves under it (another program's row): the deeper ones win
        }
        begin = end + 1;
    }
}

} // namespace

std::string Normalised_Path(std::string_view path, bool& valid) {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    // Depth first: a path of many thousand keys is refused before anything walks its segments.
    valid = std::count(path.begin(), path.end(), '/') < MAX_TREE_DEPTH && engine::is_database_path(path);
    if (!valid || path.empty()) {
        return {};
    }
    return "/" + std::string(path);
}

namespace {

// Ends the transaction it began on every way out: committed only when asked, rolled back otherwise.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : m_db(db) {
        m_open = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (m_open) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    [[nodiscard]] bool open() const { return m_open; }
    bool commit() {
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return false; // the destructor rolls back
        }
        m_open = false;
        return true;
    }

  private:
    sqlite3* m_db;
    bool m_open = false;
};

// The layout this store writes: a "nodes" table of exactly (path TEXT primary key, value TEXT NOT NULL).
// Empty when FILE has no such table yet; else why it holds one of another layout.
std::string foreign_layout(sqlite3* db) {
    Statement columns(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('nodes') ORDER BY cid");
    if (!columns.ready()) {
        return sqlite3_errmsg(db);
    }
    std::string layout;
    while (columns.step() == SQLITE_ROW) {
        layout += columns.column(0) + " " + columns.column(1) + " " + columns.column(2) + " " + columns.column(3) + ";";
    }
    if (layout.empty() || layout == "path TEXT 1 1;value TEXT 1 0;") {
        return {};
    }
    return "its nodes table is not this database's (" + layout + ")";
}

} // namespace

Tree_Store::Tree_Store(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open " + file.string() + ": " + reason);
    }
    sqlite3_busy_timeout(m_db, 2000);
    // Checked before anything is written: a file of another program's stays as it was.
    const std::string foreign = foreign_layout(m_db);
    if (!foreign.empty()) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("refusing " + file.string() + ": " + foreign);
    }
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID")) {
        const std::string reason = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot use " + file.string() + ": " + reason);
    }
}

Tree_Store::~Tree_Store() { sqlite3_close(m_db); }

bool Tree_Store::exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Tree_Store::read_locked(const std::string& path) {
    Statement select(m_db, "SELECT path, value FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3) ORDER BY path");
    if (!select.ready()) {
        return "null";
    }
    select.bind(1, path);
    select.bind(2, path + "/");
    select.bind(3, subtree_end(path));
    json value;
    bool any = false;
    while (select.step() == SQLITE_ROW) {
        const std::string leaf = select.column(0);
        // A leaf deeper than the tree may grow was never written by this server: it is not served, so no
        // answer nests deeper than the limit.
        if (path_depth(leaf) > MAX_TREE_DEPTH) {
            continue;
        }
        json leaf_value = json::parse(select.column(1), nullptr, false);
        any = true;
        if (leaf == path) {
            return dump(leaf_value);
        }
        place_leaf(value, std::string_view(leaf).substr(path.size() + 1), std::move(leaf_value));
    }
    return any ? dump(value) : "null";
}

bool Tree_Store::delete_subtree(const std::string& path) {
    Statement erase(m_db, "DELETE FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
    if (!erase.ready()) {
        return false;
    }
    erase.bind(1, path);
    erase.bind(2, path + "/");
    erase.bind(3, subtree_end(path));
    return erase.step() == SQLITE_DONE;
}

// A value written under a leaf turns that leaf into an object: the leaf goes.
bool Tree_Store::delete_leaf_ancestors(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        Statement erase(m_db, "DELETE FROM nodes WHERE path = ?1");
        if (!erase.ready()) {
            return false;
        }
        erase.bind(1, path.substr(0, slash));
        if (erase.step() != SQLITE_DONE) {
            return false;
        }
    }
    return true;
}

bool Tree_Store::insert_leaves(const std::string& path, const json& value) {
    if (value.is_null()) {
        return true;
    }
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            if (!insert_leaves(path + "/" + key, child)) {
                return false;
            }
        }
        return true;
    }
    Statement insert(m_db, "INSERT OR REPLACE INTO nodes (path, value) VALUES (?1, ?2)");
    if (!insert.ready()) {
        return false;
    }
    insert.bind(1, path);
    insert.bind(2, value.dump());
    return insert.step() == SQLITE_DONE;
}

bool Tree_Store::replace_locked(const std::string& path, const json& value) {
    return delete_subtree(path) && delete_leaf_ancestors(path) && insert_leaves(path, value);
}

Store_Result Tree_Store::storage_error() { return {Store_Status::STORAGE_ERROR, dump(json{{"error", sqlite3_errmsg(m_db)}}), {}}; }

Store_Result Tree_Store::read(std::string_view path) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    if (!valid) {
        return {Store_Status::BAD_PATH, R"({"error":"not a database path"})", {}};
    }
    std::lock_guard lock(m_mutex);
    std::string body = read_locked(key);
    std::string etag = etag_of(body);
    return {Store_Status::OK, std::move(body), std::move(etag)};
}

Store_Result Tree_Store::change(const std::string& key, std::string_view if_match,
                                const std::function<bool()>& apply, const std::function<std::string()>& answer) {
    std::lock_guard lock(m_mutex);
    try {
        Transaction transaction(m_db);
        if (!transaction.open()) {
            return storage_error();
        }
        if (!if_match.empty()) {
            std::string current = read_locked(key);
            std::string etag = etag_of(current);
            if (etag != if_match) {
                return {Store_Status::PRECONDITION_FAILED, std::move(current), std::move(etag)};
            }
        }
        if (!apply()) {
            return storage_error();
        }
        std::string body = answer();
        if (!transaction.commit()) {
            return storage_error();
        }
        std::string etag = etag_of(read_locked(key));
        return {Store_Status::OK, std::move(body), std::move(etag)};
    } catch (const std::exception& error) {
        return {Store_Status::STORAGE_ERROR, dump(json{{"error", error.what()}}), {}};
    }
}

Store_Result Tree_Store::write(std::string_view path, std::string_view json_text, int64_t now_ms,
                               std::string_view if_match) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    json value;
    if (!valid) {
        return {Store_Status::BAD_PATH, R"({"error":"not a database path"})", {}};
    }
    if (!parse_value(json_text, value) || !prepare_value(value, now_ms, path_depth(key))) {
        return {Store_Status::BAD_VALUE, R"({"error":"not a value the database can hold"})", {}};
    }
    return change(key, if_match, [&] { return replace_locked(key, value); }, [&] { return read_locked(key); });
}

Store_Result Tree_Store::update(std::string_view path, std::string_view json_text, int64_t now_ms,
                                std::string_view if_match) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    json value;
    if (!valid) {
        return {Store_Status::BAD_PATH, R"({"error":"not a database path"})", {}};
    }
    if (!parse_value(json_text, value) || !value.is_object()) {
        return {Store_Status::BAD_VALUE, R"({"error":"an update must be an object"})", {}};
    }
    // Each child's key may be a path of its own; check each (its depth under PATH too) before anything is written.
    std::vector<std::pair<std::string, json>> children;
    for (auto& [child_key, child] : value.items()) {
        bool child_valid = false;
        const std::string child_path = Normalised_Path(child_key, child_valid);
        if (!child_valid || child_path.empty() || !prepare_value(child, now_ms, path_depth(key + child_path))) {
            return {Store_Status::BAD_VALUE, R"({"error":"not a value the database can hold"})", {}};
        }
        children.emplace_back(key + child_path, std::move(child));
    }
    json written = json::object();
    const auto apply = [&] {
        for (const auto& [child_path, child] : children) {
            if (!replace_locked(child_path, child)) {
                return false;
            }
            written[child_path.substr(key.size() + 1)] = child;
        }
        return true;
    };
    return change(key, if_match, apply, [&] { return dump(written); });
}

Store_Result Tree_Store::remove(std::string_view path, std::string_view if_match) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    if (!valid) {
        return {Store_Status::BAD_PATH, R"({"error":"not a database path"})", {}};
    }
    return change(key, if_match, [&] { return delete_subtree(key); }, [] { return std::string("null"); });
}

} // namespace db_server
