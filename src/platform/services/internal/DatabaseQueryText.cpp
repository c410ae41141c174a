/*
 * Turns an ordered database query into URL text, checks its terms, and masks credentials in
 * addresses meant for the log. query_string does no checking of its own; query_problem is the
 * separate test that names the first bad term.
 */
#include "platform/services/internal/DatabaseQueryText.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace engine::services_internal {

std::string percent_encoded(std::string_view value) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // A plain char may be negative, which isalnum does not accept and which would shift to a
        // wrong index into HEX. A double quote, byte 0x22, becomes %22.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        }
    }
    return out;
}

std::string query_string(const DatabaseQuery& query) {
    std::string out;
    const auto add = [&out](const char* name, const std::string& value) {
        out += (out.empty() ? "" : "&") + std::string(name) + "=" + percent_encoded(value);
    };
    // The order is sent as a JSON string, quotes included, so $key becomes orderBy=%22%24key%22.
    // The bounds below are JSON text already and are encoded as they stand.
    add("orderBy", nlohmann::json(query.order_by).dump());
    if (query.limit_to_first) {
        add("limitToFirst", std::to_string(*query.limit_to_first));
    }
    if (query.limit_to_last) {
        add("limitToLast", std::to_string(*query.limit_to_last));
    }
    for (const auto& [name, value] : {std::pair{"startAt", &query.start_at}, std::pair{"endAt", &query.end_at},
                                      std::pair{"equalTo", &query.equal_to}}) {
        if (!value->empty()) {
            add(name, *value);
        }
    }
    return out;
}

std::string query_problem(const DatabaseQuery& query) {
    if (query.order_by != "$key" && query.order_by != "$value" &&
        (query.order_by.empty() || !is_database_path(query.order_by))) {
        return "not an order";
    }
    for (const std::string* bound : {&query.start_at, &query.end_at, &query.equal_to}) {
        // Parsing without exceptions gives a discarded value for bad JSON. Numbers, strings,
        // booleans and null pass; an empty bound means the term is absent.
        const nlohmann::json value = nlohmann::json::parse(*bound, nullptr, false);
        if (!bound->empty() && (value.is_discarded() || value.is_object() || value.is_array())) {
            return "not a bound";
        }
    }
    return {};
}

} // namespace engine::services_internal

// Both clients log a refused address; a credential in it must never reach the log or the console.
namespace engine {

std::string redacted_url(std::string_view url) {
    std::string out(url);
    for (size_t at = out.find("auth="); at != std::string::npos; at = out.find("auth=", at + 1)) {
        // Matches a whole parameter name, so oauth= is left alone. For example, ?auth=abc&x=1
        // becomes ?auth=***&x=1.
        if (at == 0 || out[at - 1] == '?' || out[at - 1] == '&') {
            const size_t end = std::min(out.find_first_of("&#", at), out.size());
            out.replace(at + 5, end - at - 5, "***");
        }
    }
    return out;
}

} // namespace engine
