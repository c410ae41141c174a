#pragma once
// The layout of the stored settings on disk, shared by the code that opens the file and the code that
// writes to it. One table, one row per key: the key, a type code and the value in its SQLite type
// (INTEGER, REAL, TEXT). The type code is what the value column cannot tell apart on its own once
// someone else has edited the file, so loading checks that both agree.

namespace engine::settings_table {

/// Type codes on disk. Never renumber them: files written by earlier builds keep theirs.
inline constexpr int TYPE_CODE_INTEGER = 0;
inline constexpr int TYPE_CODE_FLOAT = 1;
inline constexpr int TYPE_CODE_STRING = 2;

/// The value column has no declared type, so SQLite keeps each value in the storage class it was bound with.
inline constexpr const char* CREATE_TABLE = "CREATE TABLE IF NOT EXISTS settings("
                                            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
                                            "WITHOUT ROWID";
/// Parameters: key, type code, value.
inline constexpr const char* UPSERT = "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
/// Parameter: key.
inline constexpr const char* DELETE = "DELETE FROM settings WHERE key = ?1";
/// Columns: key, type code, value.
inline constexpr const char* SELECT_ALL = "SELECT key, type, value FROM settings";
/// One row per column; column 1 is the name, column 5 the primary-key position.
inline constexpr const char* TABLE_INFO = "PRAGMA table_info(settings)";

} // namespace engine::settings_table
