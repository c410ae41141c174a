/*
 * Turns a request's decoded parameters into a query and answers that query over a JSON value in
 * memory. `parse` reads the parameters one by one, then checks the combination, which `apply`
 * relies on without checking again. `apply` either shortens the children for a shallow read or
 * sorts them, drops those outside the bounds and cuts the rest to the limit. The same two
 * comparisons, one for values and one for keys, decide both the sort order and the bounds, so the
 * two cannot disagree. The query itself is not changed by `apply`, so it can be used again.
 */
#include "Tree_Query.h"

#include "platform/services/RealtimeDatabase.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace db_server {

using nlohmann::json;

namespace {

// The kinds in the order the protocol sorts them.
int rank_of(const json& value) {
    if (value.is_null()) {
        return 0;
    }
    if (value.is_boolean()) {
        // False and true get ranks of their own, so two booleans are settled by rank alone.
        return value.get<bool>() ? 2 : 1;
    }
    if (value.is_number()) {
        return 3;
    }
    if (value.is_string()) {
        return 4;
    }
    return 5;
}

// <0, 0, >0 as A sorts before, with or after B (values of the kinds above; objects tie).
int compare_values(const json& a, const json& b) {
    const int ra = rank_of(a);
    const int rb = rank_of(b);
    if (ra != rb) {
        return ra < rb ? -1 : 1;
    }
    if (ra == 3) {
        // Numbers compare as doubles, so an integer 3 and a real 3.0 tie. Integers too large for a
        // double to tell apart tie as well, and the key then decides.
        const double x = a.get<double>();
        const double y = b.get<double>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 4) {
        return a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
    }
    return 0;
}

// The number a key stands for when it counts as an integer, else nothing. "12" and "-5" qualify;
// "", "12a", "007", "-0" and 2147483648, which overflows 32 bits, do not and sort as text.
std::optional<int32_t> integer_key(const std::string& key) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (error != std::errc() || end != key.data() + key.size() || (key.size() > 1 && key[0] == '0') || key == "-0") {
        return std::nullopt;
    }
    return number;
}

// "2" comes before "10" as a number, though byte order would reverse them, and both come before
// "a".
int compare_keys(const std::string& a, const std::string& b) {
    const auto x = integer_key(a);
    const auto y = integer_key(b);
    if (x && y) {
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    if (x || y) {
        return x ? -1 : 1;
    }
    return a.compare(b);
}

// Follows a path such as "a/b" one key at a time. A missing key, or a leaf met too early, gives
// null, so such a child sorts first. The result refers into VALUE, which must outlive it.
const json& child_at(const json& value, const std::string& child_path) {
    // Static, so the reference handed back stays valid after the return.
    static const json NOTHING;
    const json* node = &value;
    size_t begin = 0;
    while (begin <= child_path.size()) {
        // The last key has no slash after it, so the size stands in as its end. For "a/b" the ends
        // are 1 and 3, and begin then becomes 4, past the size of 3, which stops the loop.
        const size_t end = std::min(child_path.find('/', begin), child_path.size());
        if (!node->is_object()) {
            return NOTHING;
        }
        const auto found = node->find(child_path.substr(begin, end - begin));
        if (found == node->end()) {
            return NOTHING;
        }
        node = &*found;
        begin = end + 1;
    }
    return *node;
}

bool parse_json(const std::string& text, json& out) {
    out = json::parse(text, nullptr, false);
    return !out.is_discarded();
}

// An absent parameter is a success that leaves OUT empty. The whole text must be digits: "5x",
// "-1", "0", an empty text and a number too large for size_t are refused.
bool parse_limit(const std::map<std::string, std::string>& parameters, const char* name, std::optional<size_t>& out,
                 std::string& error) {
    const auto found = parameters.find(name);
    if (found == parameters.end()) {
        return true;
    }
    size_t limit = 0;
    const std::string& text = found->second;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (code != std::errc() || end != text.data() + text.size() || limit == 0) {
        error = std::string(name) + " must be a positive integer";
        return false;
    }
    out = limit;
    return true;
}

// The text is JSON, so a string bound carries its quotes. A bound of null is a present bound,
// distinct from an absent one.
bool parse_bound(const std::map<std::string, std::string>& parameters, const char* name, std::optional<json>& out,
                 std::string& error) {
    const auto found = parameters.find(name);
    if (found == parameters.end()) {
        return true;
    }
    json value;
    if (!parse_json(found->second, value) || value.is_object() || value.is_array()) {
        error = std::string(name) + " must be a JSON string, number, boolean or null";
        return false;
    }
    out = std::move(value);
    return true;
}

// The parameter is a JSON string, quotes included. The two reserved names are tested before the
// text is taken as a child's path.
bool parse_order(const std::string& text, Tree_Query& out, std::string& error) {
    json name;
    if (!parse_json(text, name) || !name.is_string()) {
        error = "orderBy must be a valid JSON encoded path";
        return false;
    }
    const std::string& order = name.get_ref<const std::string&>();
    if (order == "$key") {
        out.order = Tree_Query::Order::KEY;
    } else if (order == "$value") {
        out.order = Tree_Query::Order::VALUE;
    } else if (!order.empty() && engine::is_database_path(order)) {
        out.order = Tree_Query::Order::CHILD;
        out.child = order;
    } else {
        error = "orderBy must be a valid JSON encoded path";
        return false;
    }
    return true;
}

} // namespace

// ERROR must be empty on entry, because the result is whether it still is at the end. After a
// refusal OUT may be partly filled and is not to be used.
bool Tree_Query::parse(const std::map<std::string, std::string>& parameters, Tree_Query& out, std::string& error) {
    out = {};
    const auto shallow = parameters.find("shallow");
    out.shallow = shallow != parameters.end() && shallow->second == "true";
    const auto order = parameters.find("orderBy");
    if (order != parameters.end() && !parse_order(order->second, out, error)) {
        return false;
    }
    if (!parse_limit(parameters, "limitToFirst", out.limit_to_first, error) ||
        !parse_limit(parameters, "limitToLast", out.limit_to_last, error) ||
        !parse_bound(parameters, "startAt", out.start_at, error) ||
        !parse_bound(parameters, "endAt", out.end_at, error) ||
        !parse_bound(parameters, "equalTo", out.equal_to, error)) {
        return false;
    }
    const bool any_filter = out.limit_to_first || out.limit_to_last || out.start_at || out.end_at || out.equal_to;
    if (any_filter && out.order == Order::NONE) {
        error = "orderBy must be defined when other query parameters are defined";
    } else if (out.limit_to_first && out.limit_to_last) {
        error = "limitToFirst and limitToLast cannot both be set";
    } else if (out.equal_to && (out.start_at || out.end_at)) {
        error = "equalTo cannot be specified in addition to startAt or endAt";
    } else if (out.shallow && out.order != Order::NONE) {
        error = "shallow cannot be used with any other query parameters";
    } else if (out.order == Order::KEY &&
               ((out.start_at && !out.start_at->is_string()) || (out.end_at && !out.end_at->is_string()) ||
                (out.equal_to && !out.equal_to->is_string()))) {
        error = "orderBy=\"$key\" takes only string bounds";
    }
    return error.empty();
}

// Takes its own copy of the value, which it may take apart. A shallow read of {"a":{"b":1},"c":2}
// gives {"a":true,"c":2}. A value that is not an object comes back unchanged, whatever the
// filters.
json Tree_Query::apply(json value) const {
    if (shallow) {
        if (!value.is_object()) {
            return value;
        }
        json out = json::object();
        for (auto& [key, child] : value.items()) {
            out[key] = child.is_object() ? json(true) : std::move(child);
        }
        return out;
    }
    if (order == Order::NONE || !value.is_object()) {
        return value;
    }
    struct Entry {
        std::string key;
        // Points into VALUE or at the shared null, so VALUE must stay unmodified while the entries
        // are in use.
        const json* sort_value;
    };
    std::vector<Entry> entries;
    entries.reserve(value.size());
    for (const auto& [key, child] : value.items()) {
        // The loop's `child` hides the member of that name, hence `this->child`.
        entries.push_back({key, order == Order::CHILD ? &child_at(child, this->child) : &child});
    }
    const auto compare = [this](const Entry& a, const Entry& b) {
        if (order != Order::KEY) {
            const int by_value = compare_values(*a.sort_value, *b.sort_value);
            if (by_value != 0) {
                return by_value < 0;
            }
        }
        return compare_keys(a.key, b.key) < 0;
    };
    std::sort(entries.begin(), entries.end(), compare);
    // Compares without the tie on keys, so bounds are inclusive: with values 1, 3, 3, 5, startAt=3
    // and endAt=3 keep both threes. An object ranks above every bound `parse` accepts, so endAt
    // drops it when ordering by value.
    const auto bound = [this](const Entry& entry, const json& limit) {
        return order == Order::KEY ? compare_keys(entry.key, limit.get<std::string>())
                                   : compare_values(*entry.sort_value, limit);
    };
    // Pointers into `entries`, which must not grow or be sorted again from here on.
    std::vector<const Entry*> kept;
    for (const Entry& entry : entries) {
        if ((equal_to && bound(entry, *equal_to) != 0) || (start_at && bound(entry, *start_at) < 0) ||
            (end_at && bound(entry, *end_at) > 0)) {
            continue;
        }
        kept.push_back(&entry);
    }
    // The answer is the half-open range from first to last. With five kept, limitToFirst=2 gives 0
    // to 2 and limitToLast=2 gives 3 to 5; a limit above five keeps them all.
    size_t first = 0;
    size_t last = kept.size();
    if (limit_to_first) {
        last = std::min(last, *limit_to_first);
    }
    if (limit_to_last && *limit_to_last < last) {
        first = last - *limit_to_last;
    }
    // When no child passes, the answer is an empty object, not null.
    json out = json::object();
    for (size_t i = first; i < last; ++i) {
        out[kept[i]->key] = value[kept[i]->key];
    }
    return out;
}

} // namespace db_server
