#pragma once
// A read's query, as the protocol's query string gives it: `orderBy` ("$key", "$value" or a child's
// path, JSON-quoted) with `startAt`, `endAt`, `equalTo` (JSON values) and `limitToFirst` or
// `limitToLast`, and `shallow`. `parse` checks the combination as the hosted service does (a filter
// needs orderBy; one limit; equalTo alone) and says why when it refuses.
//
// Order: by child or value, absent/null first, then false, true, numbers ascending, strings in byte
// order, then objects; ties by key. By key, keys that are 32-bit integers first (as numbers), then the
// others in byte order. The answer is a JSON object holding the children that pass, so a client sorts
// them again (as with the hosted service).

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace db_server {

struct Tree_Query {
    enum class Order { NONE, KEY, VALUE, CHILD };
    Order order = Order::NONE;
    std::string child; ///< the child's path ("a/b") when ordering by CHILD
    std::optional<nlohmann::json> start_at, end_at, equal_to;
    std::optional<size_t> limit_to_first, limit_to_last;
    bool shallow = false;

    /// The query of PARAMETERS (a URL's query string, decoded); false with the reason in ERROR.
    static bool parse(const std::map<std::string, std::string>& parameters, Tree_Query& out, std::string& error);
    [[nodiscard]] bool filters() const { return order != Order::NONE; }
    /// VALUE (the location's whole value) as the query answers it.
    [[nodiscard]] nlohmann::json apply(nlohmann::json value) const;
};

} // namespace db_server
