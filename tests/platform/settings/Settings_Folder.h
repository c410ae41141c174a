#pragma once
// Helpers for the stored-settings tests: a unique temporary folder (removed afterwards), whole-file
// reads and writes, and a direct SQLite connection to look at a file behind the store's back.

#include "platform/base/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>

namespace settings_test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TestFolder : public engine::TemporaryFolder {
  public:
    TestFolder() : TemporaryFolder("kalabalik-settings") {}
};

inline std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A plain SQLite connection to FILE, closed at the end of the scope.
class RawDatabase {
  public:
    explicit RawDatabase(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &m_database, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawDatabase() { sqlite3_close_v2(m_database); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    /// The first column of the first row of SQL as text; "<no row>" or "<error: ...>" otherwise.
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            return std::string("<error: ") + sqlite3_errmsg(m_database) + ">";
        }
        std::string result = "<no row>";
        const int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            result = value == nullptr ? "<null>" : value;
        } else if (code != SQLITE_DONE) {
            result = std::string("<error: ") + sqlite3_errmsg(m_database) + ">";
        }
        sqlite3_finalize(statement);
        return result;
    }
    bool exec(const std::string& sql) {
        return sqlite3_exec(m_database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

  private:
    sqlite3* m_database = nullptr;
};

} // namespace settings_test
