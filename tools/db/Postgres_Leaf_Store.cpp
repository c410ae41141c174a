#include "Postgres_Leaf_Store.h"

#include <libpq-fe.h>

#include <memory>
#include <regex>

namespace db_server {

namespace {

// The advisory lock every write group of every server on the database takes (a fixed, arbitrary number).
constexpr const char* BEGIN_AND_LOCK = "BEGIN; SELECT pg_advisory_xact_lock(4242026026)";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result checked(PGconn* connection, PGresult* raw, const char* what) {
    Result result(raw, &PQclear);
    const ExecStatusType status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw Leaf_Store_Error(std::string(what) + ": " + PQerrorMessage(connection));
    }
    return result;
}

Result run_prepared(PGconn* connection, const char* name, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) {
        values.push_back(parameter.c_str());
    }
    return checked(connection,
                   PQexecPrepared(connection, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0),
                   name);
}

// A text[] literal: each element quoted, with its quotes and backslashes escaped.
std::string array_literal(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const std::string& item : items) {
        if (out.size() > 1) {
            out += ',';
        }
        out += '"';
        for (const char c : item) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

} // namespace

std::string Redacted_Address(const std::string& address) {
    static const std::regex URL_PASSWORD(R"(^(postgres(?:ql)?://[^:/@]*):[^@]*@)");
    static const std::regex KEY_PASSWORD(R"((^|\s)password\s*=\s*('([^'\\]|\\.)*'|\S+))");
    std::string out = std::regex_replace(address, URL_PASSWORD, "$1:***@");
    return std::regex_replace(out, KEY_PASSWORD, "$1password=***");
}

Postgres_Leaf_Store::Postgres_Leaf_Store(const std::string& address) : m_description(Redacted_Address(address)) {
    // GSS encryption is off unless the address asks for it: the Kerberos library behind it keeps state for
    // each thread that it never frees when the thread ends (the committer and readers do end). Later
    // entries win, so a gssencmode in the address itself still counts.
    const char* const keywords[] = {"gssencmode", "dbname", nullptr};
    const char* const values[] = {"disable", address.c_str(), nullptr};
    m_connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        // libpq's message names the host and port, never the password.
        const std::string reason = PQerrorMessage(m_connection);
        PQfinish(m_connection);
        m_connection = nullptr;
        throw Leaf_Store_Error("cannot connect to " + m_description + ": " + reason);
    }
    checked(m_connection, PQexec(m_connection, "SET client_min_messages = warning"), "settings");
    check_layout();
    checked(m_connection,
            PQexec(m_connection, "CREATE TABLE IF NOT EXISTS nodes (path text COLLATE \"C\" PRIMARY KEY, "
                                 "value text NOT NULL)"),
            "creating the table");
    prepare_statements();
}

Postgres_Leaf_Store::~Postgres_Leaf_Store() { PQfinish(m_connection); }

void Postgres_Leaf_Store::check_layout() {
    Result columns = checked(
        m_connection,
        PQexec(m_connection, "SELECT column_name, data_type, coalesce(collation_name, ''), is_nullable FROM "
                             "information_schema.columns WHERE table_schema = current_schema() AND table_name = "
                             "'nodes' ORDER BY ordinal_position"),
        "reading the table's layout");
    std::string layout;
    for (int row = 0; row < PQntuples(columns.get()); ++row) {
        for (int column = 0; column < 4; ++column) {
            layout += std::string(PQgetvalue(columns.get(), row, column)) + (column < 3 ? " " : ";");
        }
    }
    if (!layout.empty() && layout != "path text C NO;value text  NO;") {
        PQfinish(m_connection);
        m_connection = nullptr;
        throw Leaf_Store_Error("refusing " + m_description + ": its nodes table is not this database's (" + layout +
                               ")");
    }
}

void Postgres_Leaf_Store::prepare_statements() {
    const struct {
        const char* name;
        const char* sql;
    } statements[] = {
        {"read_subtree", "SELECT path, value FROM nodes WHERE path = $1 OR (path >= $2 AND path < $3) ORDER BY path"},
        {"erase_subtree", "DELETE FROM nodes WHERE path = $1 OR (path >= $2 AND path < $3)"},
        {"erase_subtree_and", "DELETE FROM nodes WHERE path = $1 OR (path >= $2 AND path < $3) OR "
                              "path = ANY ($4::text[])"},
        {"put_leaves", "INSERT INTO nodes (path, value) SELECT * FROM unnest($1::text[], $2::text[]) "
                       "ON CONFLICT (path) DO UPDATE SET value = EXCLUDED.value"},
        {"erase_below", "DELETE FROM nodes WHERE path >= $1 AND path < $2"},
        {"erase_leaves", "DELETE FROM nodes WHERE path = ANY ($1::text[])"},
        {"put_leaf", "INSERT INTO nodes (path, value) VALUES ($1, $2) ON CONFLICT (path) DO UPDATE SET value = "
                     "EXCLUDED.value"},
        {"increment_leaf", "INSERT INTO nodes (path, value) VALUES ($1, $2) ON CONFLICT (path) DO UPDATE SET value = "
                           "CASE WHEN nodes.value ~ '^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$' "
                           "THEN (nodes.value::numeric + $2::numeric)::text ELSE $2 END"},
    };
    for (const auto& statement : statements) {
        checked(m_connection, PQprepare(m_connection, statement.name, statement.sql, 0, nullptr), statement.name);
    }
}

// A connection the database server dropped (a restart) is made again, statements and all.
void Postgres_Leaf_Store::reconnect_if_lost() {
    if (PQstatus(m_connection) == CONNECTION_OK) {
        return;
    }
    PQreset(m_connection);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        throw Leaf_Store_Error("lost the connection to " + m_description + ": " + PQerrorMessage(m_connection));
    }
    prepare_statements();
}

void Postgres_Leaf_Store::begin() {
    reconnect_if_lost();
    checked(m_connection, PQexec(m_connection, BEGIN_AND_LOCK), "begin");
    m_in_transaction = true;
}

void Postgres_Leaf_Store::commit() {
    m_in_transaction = false; // committed or not, the transaction is over
    checked(m_connection, PQexec(m_connection, "COMMIT"), "commit");
}

void Postgres_Leaf_Store::rollback() noexcept {
    m_in_transaction = false;
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        PQclear(PQexec(m_connection, "ROLLBACK"));
    }
}

std::vector<Leaf> Postgres_Leaf_Store::read_subtree(const std::string& path) {
    if (!m_in_transaction) {
        reconnect_if_lost(); // a reading connection: nothing else would notice
    }
    Result rows = run_prepared(m_connection, "read_subtree", {path, path + "/", path + "0"});
    std::vector<Leaf> leaves;
    leaves.reserve(static_cast<size_t>(PQntuples(rows.get())));
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        leaves.push_back({PQgetvalue(rows.get(), row, 0), PQgetvalue(rows.get(), row, 1)});
    }
    return leaves;
}

void Postgres_Leaf_Store::erase_subtree(const std::string& path) {
    run_prepared(m_connection, "erase_subtree", {path, path + "/", path + "0"});
}

void Postgres_Leaf_Store::erase_below(const std::string& path) {
    run_prepared(m_connection, "erase_below", {path + "/", path + "0"});
}

void Postgres_Leaf_Store::erase_leaves(const std::vector<std::string>& paths) {
    if (!paths.empty()) {
        run_prepared(m_connection, "erase_leaves", {array_literal(paths)});
    }
}

void Postgres_Leaf_Store::put_leaf(const std::string& path, const std::string& value) {
    run_prepared(m_connection, "put_leaf", {path, value});
}

void Postgres_Leaf_Store::replace_subtree(const std::string& path, const std::vector<std::string>& also_erase,
                                          const std::vector<Leaf>& leaves) {
    run_prepared(m_connection, "erase_subtree_and", {path, path + "/", path + "0", array_literal(also_erase)});
    if (leaves.empty()) {
        return;
    }
    std::vector<std::string> paths;
    std::vector<std::string> values;
    for (const Leaf& leaf : leaves) {
        paths.push_back(leaf.path);
        values.push_back(leaf.value);
    }
    run_prepared(m_connection, "put_leaves", {array_literal(paths), array_literal(values)});
}

void Postgres_Leaf_Store::increment_leaf(const std::string& path, const std::string& delta) {
    run_prepared(m_connection, "increment_leaf", {path, delta});
}

} // namespace db_server
