#pragma once
// Test helper: kalabalik-db on a fresh store of either kind, for the tests that must hold on both: an
// SQLite file in a temporary folder, or a new database of the program's own PostgreSQL server (skipped,
// with the reason, where PostgreSQL is not installed).

#include "Local_Db.h"
#include "Local_Postgres.h"
#include "Raw_Http.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace services_test {

enum class Store_Kind { SQLITE, POSTGRES };

inline std::string store_name(const ::testing::TestParamInfo<Store_Kind>& info) {
    return info.param == Store_Kind::SQLITE ? "Sqlite" : "Postgres";
}

/// The server's arguments that name a fresh store of KIND ("" in SKIP_REASON, else why there is none).
inline std::vector<std::string> fresh_store_arguments(Store_Kind kind, const Temp_Folder& folder,
                                                      std::string& skip_reason) {
    if (kind == Store_Kind::SQLITE) {
        return {"--data", (folder.path() / "tree.db").string()};
    }
    Local_Postgres& postgres = Local_Postgres::shared();
    if (!postgres.available()) {
        skip_reason = postgres.why_not();
        return {};
    }
    const std::string address = postgres.fresh_database();
    if (address.empty()) {
        skip_reason = "no database could be made";
        return {};
    }
    return {"--store", address};
}

class Db_Store_Test : public ::testing::TestWithParam<Store_Kind> {
  protected:
    void SetUp() override {
        std::string skip_reason;
        arguments = fresh_store_arguments(GetParam(), folder, skip_reason);
        if (!skip_reason.empty()) {
            GTEST_SKIP() << skip_reason;
        }
        server = std::make_unique<Db_Process>(std::filesystem::path(), 0, arguments);
        ASSERT_NE(server->port(), 0) << server->line();
    }

    Raw_Reply send(const std::string& method, const std::string& target, const std::string& body = {},
                   const std::string& headers = {}) {
        return raw_request(server->port(), method, target, body, headers);
    }
    std::string etag_of(const std::string& target) {
        return send("GET", target, {}, "X-Firebase-ETag: true\r\n").headers["etag"];
    }

    Temp_Folder folder;
    std::vector<std::string> arguments; ///< what names the store
    std::unique_ptr<Db_Process> server;
};

} // namespace services_test
