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
    return checked(
        connection,
        PQexecPrepared(connection, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0), name);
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

Postgres_Leaf_Store::~Postgres_Leaf_Store() {
    PQfinish(m_connection);
}

void Postgres_Leaf_Store::check_layout() {
    Result columns = checked(m_connection,
                             PQexec(m_connection,
                                    "SELECT column_name, data_type, coalesce(collation_name, ''), is_nullable FROM "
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
        // One statement: the delete and the insert touch apart rows (the new leaves are kept from the
        // delete), so seeing one snapshot they cannot get in each other's way.
        {"replace_subtree", "WITH gone AS (DELETE FROM nodes WHERE (path = $1 OR (path >= $2 AND path < $3) OR "
                            "path = ANY ($4::text[])) AND path <> ALL ($5::text[])) "
                            "INSERT INTO nodes (path, value) SELECT * FROM unnest($5::text[], $6::text[]) "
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

// Inside a transaction the writes are sent without waiting for their answers (libpq's pipeline), so a
// group of N writes costs about one round trip to the server, not N. Their answers are read, and the
// first error thrown, at the next read or at the commit.
void Postgres_Leaf_Store::begin() {
    reconnect_if_lost();
    checked(m_connection, PQexec(m_connection, BEGIN_AND_LOCK), "begin");
    m_in_transaction = true;
    start_pipeline();
}

void Postgres_Leaf_Store::start_pipeline() {
    if (PQenterPipelineMode(m_connection) != 1) {
        throw Leaf_Store_Error(std::string("pipeline: ") + PQerrorMessage(m_connection));
    }
    m_sent = 0;
}

void Postgres_Leaf_Store::send(const char* name, const std::vector<std::string>& parameters) {
    if (!m_in_transaction) {
        run_prepared(m_connection, name, parameters);
        return;
    }
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) {
        values.push_back(parameter.c_str());
    }
    if (PQsendQueryPrepared(m_connection, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0) !=
        1) {
        throw Leaf_Store_Error(std::string(name) + ": " + PQerrorMessage(m_connection));
    }
    ++m_sent;
}

void Postgres_Leaf_Store::finish_pipeline() {
    if (PQpipelineStatus(m_connection) == PQ_PIPELINE_OFF) {
        return;
    }
    std::string first_error;
    if (PQpipelineSync(m_connection) != 1) {
        first_error = PQerrorMessage(m_connection);
    } else {
        // Each statement's answer and then an end (null), up to the sync's own answer.
        for (int ends = 0;;) {
            PGresult* result = PQgetResult(m_connection);
            if (result == nullptr) {
                if (++ends > m_sent + 1 || PQstatus(m_connection) != CONNECTION_OK) {
                    first_error = first_error.empty() ? "the connection ended mid-pipeline" : first_error;
                    break;
                }
                continue;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_FATAL_ERROR && first_error.empty()) {
                first_error = PQresultErrorMessage(result);
            }
            PQclear(result);
            if (status == PGRES_PIPELINE_SYNC) {
                break;
            }
        }
    }
    m_sent = 0;
    PQexitPipelineMode(m_connection);
    if (!first_error.empty()) {
        throw Leaf_Store_Error("write: " + first_error);
    }
}

void Postgres_Leaf_Store::commit() {
    const char* commit_sql = "COMMIT";
    if (PQsendQueryParams(m_connection, commit_sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1) {
        ++m_sent;
    }
    finish_pipeline(); // throws when any write or the commit failed; the caller rolls back
    m_in_transaction = false;
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        throw Leaf_Store_Error("commit: the transaction did not end");
    }
}

void Postgres_Leaf_Store::rollback() noexcept {
    m_in_transaction = false;
    try {
        finish_pipeline();
    } catch (const Leaf_Store_Error&) {
        // the error is the reason for this rollback, already known
    }
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        PQclear(PQexec(m_connection, "ROLLBACK"));
    }
}

std::vector<Leaf> Postgres_Leaf_Store::read_subtree(const std::string& path) {
    if (!m_in_transaction) {
        reconnect_if_lost(); // a reading connection: nothing else would notice
    }
    // A read inside a write group sees the group's writes before it: their answers first.
    finish_pipeline();
    const std::vector<std::string> range = {path, path + "/", path + "0"};
    Result rows(nullptr, &PQclear);
    try {
        rows = run_prepared(m_connection, "read_subtree", range);
    } catch (const Leaf_Store_Error&) {
        // A reading connection learns it was dropped only by failing once: it tries once more, anew.
        if (m_in_transaction || PQstatus(m_connection) == CONNECTION_OK) {
            throw;
        }
        reconnect_if_lost();
        rows = run_prepared(m_connection, "read_subtree", range);
    }
    if (m_in_transaction) {
        start_pipeline();
    }
    std::vector<Leaf> leaves;
    leaves.reserve(static_cast<size_t>(PQntuples(rows.get())));
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        leaves.push_back({PQgetvalue(rows.get(), row, 0), PQgetvalue(rows.get(), row, 1)});
    }
    return leaves;
}

void Postgres_Leaf_Store::erase_subtree(const std::string& path) {
    send("erase_subtree", {path, path + "/", path + "0"});
}

void Postgres_Leaf_Store::erase_below(const std::string& path) {
    send("erase_below", {path + "/", path + "0"});
}

void Postgres_Leaf_Store::erase_leaves(const std::vector<std::string>& paths) {
    if (!paths.empty()) {
        send("erase_leaves", {array_literal(paths)});
    }
}

void Postgres_Leaf_Store::put_leaf(const std::string& path, const std::string& value) {
    send("put_leaf", {path, value});
}

void Postgres_Leaf_Store::replace_subtree(const std::string& path, const std::vector<std::string>& also_erase,
                                          const std::vector<Leaf>& leaves) {
    std::vector<std::string> paths;
    std::vector<std::string> values;
    for (const Leaf& leaf : leaves) {
        paths.push_back(leaf.path);
        values.push_back(leaf.value);
    }
    send("replace_subtree",
         {path, path + "/", path + "0", array_literal(also_erase), array_literal(paths), array_literal(values)});
}

void Postgres_Leaf_Store::increment_leaf(const std::string& path, const std::string& delta) {
    send("increment_leaf", {path, delta});
}

} // namespace db_server
