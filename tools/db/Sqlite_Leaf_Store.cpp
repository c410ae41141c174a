/*
 * Reads and writes the tree's leaves through SQLite, one row per leaf, keyed by its full path. The
 * constructor opens the file, checks the table's layout, then sets the journal up and creates the
 * table if it is absent. The read and write methods build a local prepared statement on the shared
 * connection and finalise it before they return. They open no transaction themselves, so a caller
 * that wants several writes to land together calls `begin` first and then `commit`, or `rollback`
 * after a throw. A failed step or prepare surfaces as Leaf_Store_Error with SQLite's own message.
 */
#include "Sqlite_Leaf_Store.h"

#include <sqlite3.h>

namespace db_server {

namespace {

// A prepared statement, finalised on every way out; its errors name the database's reason.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            throw Leaf_Store_Error(sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary such as
        // path + "/" may be bound. Parameters count from 1, columns from 0.
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    /// True while there is a row; throws on an error.
    bool next_row() {
        const int code = sqlite3_step(m_statement);
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            throw Leaf_Store_Error(sqlite3_errmsg(m_db));
        }
        return code == SQLITE_ROW;
    }
    void run() {
        while (next_row()) {
        }
    }
    // Needed before a statement that has run can be bound again. The old bindings stay until they
    // are overwritten.
    void reset() { sqlite3_reset(m_statement); }
    [[nodiscard]] std::string column(int index) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
        // The length comes from SQLite rather than from a terminator, so a zero byte inside the
        // text does not cut it short. It is asked for after the text, because it counts the bytes
        // of that conversion.
        return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, index)))
                               : std::string();
    }

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// The upper end of a subtree's key range: '/' + 1 is '0', so "/a/" <= key < "/a0" is everything under "/a".
std::string subtree_end(const std::string& path) {
    // "/a-b" sorts below "/a/" and "/ab" above "/a0", so neither sibling falls in the range. For
    // the root, the empty path, the range is "/" <= key < "0", which holds every path that starts
    // with a slash.
    return path + "0";
}

// Empty when the file has no "nodes" table yet or has this store's; else what it has instead.
std::string foreign_layout(sqlite3* db) {
    Statement columns(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('nodes') ORDER BY cid");
    std::string layout;
    while (columns.next_row()) {
        layout += columns.column(0) + " " + columns.column(1) + " " + columns.column(2) + " " + columns.column(3) + ";";
    }
    // The figures are the notnull flag and the place in the primary key. The path column reports 1
    // for notnull although the CREATE statement does not say so, because WITHOUT ROWID implies it
    // for key columns. An ordinary rowid table with the same column text would show "path TEXT 0
    // 1" and be refused.
    if (layout.empty() || layout == "path TEXT 1 1;value TEXT 1 0;") {
        return {};
    }
    return "its nodes table is not this database's (" + layout + ")";
}

} // namespace

Sqlite_Leaf_Store::Sqlite_Leaf_Store(const std::filesystem::path& file) : m_file(file) {
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed. The message is copied first, since closing frees it.
        const std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw Leaf_Store_Error("cannot open " + file.string() + ": " + reason);
    }
    // Up to 5000 ms of waiting for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        // Checked before anything is written: a file of another program's stays as it was.
        const std::string foreign = foreign_layout(m_db);
        if (!foreign.empty()) {
            throw Leaf_Store_Error(foreign);
        }
        exec("PRAGMA journal_mode=WAL");
        // The synchronous level belongs to the connection, not to the file, so it is set at each
        // open.
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID");
    } catch (const Leaf_Store_Error& error) {
        // The destructor does not run for an object whose constructor threw, so the handle is
        // closed here.
        sqlite3_close(m_db);
        throw Leaf_Store_Error("refusing " + file.string() + ": " + error.what());
    }
}

Sqlite_Leaf_Store::~Sqlite_Leaf_Store() {
    sqlite3_close(m_db);
}

void Sqlite_Leaf_Store::exec(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(sql);
    }
}

// The message is that of the connection's latest failure, so this must be called before another
// SQLite call replaces it.
void Sqlite_Leaf_Store::fail(const std::string& what) const {
    throw Leaf_Store_Error(what + ": " + sqlite3_errmsg(m_db));
}

void Sqlite_Leaf_Store::begin() {
    exec("BEGIN IMMEDIATE");
}

void Sqlite_Leaf_Store::commit() {
    exec("COMMIT");
}

void Sqlite_Leaf_Store::rollback() noexcept {
    // Outside a transaction autocommit is on and there is nothing to undo: `begin` may have
    // failed, or SQLite may have rolled back by itself after an error. ROLLBACK bypasses `exec`,
    // which could throw out of this noexcept method.
    if (sqlite3_get_autocommit(m_db) == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::vector<Leaf> Sqlite_Leaf_Store::read_subtree(const std::string& path) {
    // The path needs its own test because its row is not next to the range: "/a" < "/a-b" < "/a/".
    Statement select(m_db, "SELECT path, value FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3) ORDER BY path");
    select.bind(1, path);
    select.bind(2, path + "/");
    select.bind(3, subtree_end(path));
    std::vector<Leaf> leaves;
    while (select.next_row()) {
        leaves.push_back({select.column(0), select.column(1)});
    }
    return leaves;
}

void Sqlite_Leaf_Store::erase_subtree(const std::string& path) {
    Statement erase(m_db, "DELETE FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
    erase.bind(1, path);
    erase.bind(2, path + "/");
    erase.bind(3, subtree_end(path));
    erase.run();
}

// Spares the row at PATH itself, so an increment that follows still finds the old number there.
void Sqlite_Leaf_Store::erase_below(const std::string& path) {
    Statement erase(m_db, "DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
    erase.bind(1, path + "/");
    erase.bind(2, subtree_end(path));
    erase.run();
}

void Sqlite_Leaf_Store::erase_leaves(const std::vector<std::string>& paths) {
    Statement erase(m_db, "DELETE FROM nodes WHERE path = ?1");
    for (const std::string& path : paths) {
        erase.bind(1, path);
        erase.run();
        // Without the reset, binding the next path to the statement just run would be refused. A
        // path with no row deletes nothing.
        erase.reset();
    }
}

void Sqlite_Leaf_Store::put_leaf(const std::string& path, const std::string& value) {
    Statement insert(m_db, "INSERT OR REPLACE INTO nodes (path, value) VALUES (?1, ?2)");
    insert.bind(1, path);
    insert.bind(2, value);
    insert.run();
}

void Sqlite_Leaf_Store::increment_leaf(const std::string& path, const std::string& delta) {
    // The stored text is JSON; a number's text converts to a number in the sum, and back to text in the
    // TEXT column.
    Statement increment(m_db, "INSERT INTO nodes (path, value) VALUES (?1, ?2) ON CONFLICT (path) DO UPDATE SET "
                              "value = CASE WHEN json_valid(value) AND json_type(value) IN ('integer', 'real') "
                              "THEN CAST(value + ?2 AS TEXT) ELSE ?2 END");
    increment.bind(1, path);
    increment.bind(2, delta);
    increment.run();
}

} // namespace db_server
