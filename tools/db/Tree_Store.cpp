#include "Tree_Store.h"

#include "platform/services/RealtimeDatabase.h"

#include <chrono>
#include <future>
#include <nlohmann/json.hpp>

namespace db_server {

using nlohmann::json;

namespace {

// Most requests one group holds: a bound on how long the first of them waits for its commit.
constexpr size_t MAX_GROUP = 512;

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Keys on a path ("/a/b" has two); the path's own depth in the tree.
int path_depth(std::string_view path) {
    return static_cast<int>(std::count(path.begin(), path.end(), '/'));
}

// JSON text that never throws: a stored byte that is not UTF-8 (written by another program) comes out
// as U+FFFD rather than failing the read.
std::string dump(const json& value, int indent = -1) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// FNV-1a of the value's text: changes whenever the value does.
std::string etag_of(const std::string& text) {
    uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    // Sixteen hex digits and the terminating null.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

Store_Result bad_path() {
    return {Store_Status::BAD_PATH, R"({"error":"Invalid path"})", {}};
}

Store_Result bad_value(std::string why = "Invalid data; couldn't parse JSON object, array, or value.") {
    return {Store_Status::BAD_VALUE, dump(json{{"error", why}}), {}};
}

Store_Result storage_error(const std::string& why) {
    return {Store_Status::STORAGE_ERROR, dump(json{{"error", why}}), {}};
}

// A value made ready to store: placeholders resolved, arrays made objects, keys and depth checked. An
// increment is taken out of the value (left null there) and listed with its path relative to the value.
struct Prepared_Value {
    json value;
    std::vector<std::pair<std::string, json>> increments;
};

const json* increment_of(const json& value) {
    if (!value.is_object() || value.size() != 1 || !value.contains(".sv")) {
        return nullptr;
    }
    const json& server_value = value[".sv"];
    if (!server_value.is_object() || server_value.size() != 1 || !server_value.contains("increment")) {
        return nullptr;
    }
    return &server_value["increment"];
}

bool is_server_value(const json& value) {
    return value.is_object() && value.contains(".sv");
}

// DEPTH is the number of keys on the value's path; RELATIVE its path under the written location.
bool prepare(json& value, int64_t now, int depth, const std::string& relative, Prepared_Value& out) {
    if (depth > MAX_TREE_DEPTH) {
        return false;
    }
    if (is_server_value(value)) {
        if (value.size() == 1 && value[".sv"] == "timestamp") {
            value = now;
            return true;
        }
        const json* delta = increment_of(value);
        if (delta == nullptr || !delta->is_number()) {
            return false;
        }
        out.increments.emplace_back(relative, *delta);
        value = nullptr;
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
            if (!engine::is_database_key(key) ||
                !prepare(child, now, depth + 1, relative.empty() ? key : relative + "/" + key, out)) {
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

bool prepare_text(std::string_view text, const std::string& path, Prepared_Value& out) {
    return parse_value(text, out.value) && prepare(out.value, now_ms(), path_depth(path), "", out);
}

// Puts LEAF_VALUE at the relative path RELATIVE ("a/b") inside TREE, making the objects on the way.
void place_leaf(json& tree, std::string_view relative, json leaf_value) {
    json* node = &tree;
    size_t begin = 0;
    for (;;) {
        const size_t end = relative.find('/', begin);
        const std::string key(
            relative.substr(begin, end == std::string_view::npos ? relative.size() - begin : end - begin));
        if (!node->is_object()) {
            *node = json::object(); // a leaf with leaves under it (another program's row): the deeper ones win
        }
        if (end == std::string_view::npos) {
            (*node)[key] = std::move(leaf_value);
            return;
        }
        node = &(*node)[key];
        begin = end + 1;
    }
}

// The value at PATH from its subtree's leaves (in path order).
json assemble(const std::vector<Leaf>& leaves, const std::string& path) {
    json value;
    for (const Leaf& leaf : leaves) {
        // A leaf deeper than the tree may grow was never written by this server: it is not served, so no
        // answer nests deeper than the limit.
        if (path_depth(leaf.path) > MAX_TREE_DEPTH) {
            continue;
        }
        json leaf_value = json::parse(leaf.value, nullptr, false);
        if (leaf.path == path) {
            return leaf_value;
        }
        place_leaf(value, std::string_view(leaf.path).substr(path.size() + 1), std::move(leaf_value));
    }
    return value;
}

std::vector<std::string> ancestors_of(const std::string& path) {
    std::vector<std::string> ancestors;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ancestors.push_back(path.substr(0, slash));
    }
    return ancestors;
}

// The leaves VALUE (at PATH) is stored as, in OUT.
void collect_leaves(const std::string& path, const json& value, std::vector<Leaf>& out) {
    if (value.is_null()) {
        return;
    }
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            collect_leaves(path + "/" + key, child, out);
        }
        return;
    }
    out.push_back({path, value.dump()});
}

json sum(const json& current, const json& delta) {
    if (current.is_number_integer() && delta.is_number_integer()) {
        return current.get<int64_t>() + delta.get<int64_t>();
    }
    if (current.is_number()) {
        return current.get<double>() + delta.get<double>();
    }
    return delta;
}

// PATH's whole value becomes PREPARED (null: nothing), its increments added to what was there before.
void replace_value(Leaf_Store& leaves, const std::string& path, const Prepared_Value& prepared) {
    const auto& increments = prepared.increments;
    if (increments.size() == 1 && increments.front().first.empty()) {
        // The value is one increment: one statement adds it, after anything under it goes.
        leaves.erase_below(path);
        leaves.erase_leaves(ancestors_of(path));
        leaves.increment_leaf(path, increments.front().second.dump());
        return;
    }
    std::vector<Leaf> written;
    collect_leaves(path, prepared.value, written);
    // Increments inside the value add to what was there before the write.
    for (const auto& [relative, delta] : increments) {
        const std::string leaf_path = path + "/" + relative;
        const std::vector<Leaf> current = leaves.read_subtree(leaf_path);
        const bool one_leaf = current.size() == 1 && current.front().path == leaf_path;
        written.push_back(
            {leaf_path, sum(one_leaf ? json::parse(current.front().value, nullptr, false) : json(), delta).dump()});
    }
    leaves.replace_subtree(path, ancestors_of(path), written);
}

// The value as the store will hold it: no nulls, no empty objects (they store nothing).
json stored_form(const json& value) {
    if (!value.is_object()) {
        return value;
    }
    json out = json::object();
    for (const auto& [key, child] : value.items()) {
        json kept = stored_form(child);
        if (!kept.is_null()) {
            out[key] = std::move(kept);
        }
    }
    return out.empty() ? json() : out;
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

// One request on the committer: its work, then its outcome for the thread that waits.
struct Tree_Store::Job {
    std::function<void(Leaf_Store&)> work;
    std::string error; ///< the storage's reason when it failed
    std::promise<void> done;
};

Tree_Store::Tree_Store(const Opener& open, int readers) : m_leaves(open()) {
    for (int i = 0; i < readers; ++i) {
        m_free_readers.push_back(open());
    }
    m_committer = std::thread([this] { run_committer(); });
}

class Tree_Store::Reader {
  public:
    explicit Reader(Tree_Store& store) : m_store(store) {
        std::unique_lock lock(store.m_readers_mutex);
        store.m_reader_free.wait(lock, [&store] { return !store.m_free_readers.empty(); });
        m_leaves = std::move(store.m_free_readers.back());
        store.m_free_readers.pop_back();
    }
    ~Reader() {
        {
            std::lock_guard lock(m_store.m_readers_mutex);
            m_store.m_free_readers.push_back(std::move(m_leaves));
        }
        m_store.m_reader_free.notify_one();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Leaf_Store& leaves() { return *m_leaves; }

  private:
    Tree_Store& m_store;
    std::unique_ptr<Leaf_Store> m_leaves;
};

Tree_Store::~Tree_Store() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_committer.join();
}

Commit_Stats Tree_Store::stats() const {
    std::lock_guard lock(m_mutex);
    return m_stats;
}

size_t Tree_Store::queued() const {
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

bool Tree_Store::run(const std::function<void(Leaf_Store&)>& work, std::string& error) {
    Job job{.work = work};
    std::future<void> finished = job.done.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(&job);
    }
    m_wake.notify_one();
    finished.wait();
    error = job.error;
    return error.empty();
}

void Tree_Store::run_committer() {
    for (;;) {
        std::deque<Job*> group;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                return;
            }
            // Everything that came while the last group committed goes into this one.
            while (!m_jobs.empty() && group.size() < MAX_GROUP) {
                group.push_back(m_jobs.front());
                m_jobs.pop_front();
            }
        }
        run_group(group);
        for (Job* job : group) {
            job->done.set_value();
        }
    }
}

void Tree_Store::run_group(std::deque<Job*>& group) {
    try {
        m_leaves->begin();
        for (Job* job : group) {
            job->work(*m_leaves);
        }
        m_leaves->commit();
        std::lock_guard lock(m_mutex);
        ++m_stats.groups;
        m_stats.writes += group.size();
        return;
    } catch (const std::exception&) {
        m_leaves->rollback();
    }
    // One of them failed the whole group: each runs again in its own transaction, so only it fails.
    for (Job* job : group) {
        if (run_alone(*job)) {
            std::lock_guard lock(m_mutex);
            ++m_stats.groups;
            ++m_stats.writes;
        }
    }
}

bool Tree_Store::run_alone(Job& job) {
    try {
        m_leaves->begin();
        job.work(*m_leaves);
        m_leaves->commit();
        return true;
    } catch (const std::exception& error) {
        m_leaves->rollback();
        job.error = error.what();
        return false;
    }
}

Store_Result Tree_Store::read(std::string_view path, const Tree_Query& query) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    if (!valid) {
        return bad_path();
    }
    std::vector<Leaf> leaves;
    try {
        Reader reader(*this);
        leaves = reader.leaves().read_subtree(key);
    } catch (const std::exception& error) {
        return storage_error(error.what());
    }
    const json value = assemble(leaves, key);
    std::string body = dump(value);
    std::string etag = etag_of(body);
    if (query.filters() || query.shallow) {
        body = dump(query.apply(value));
    }
    return {Store_Status::OK, std::move(body), std::move(etag)};
}

namespace {

// A write's check of IF_MATCH against the location's value now; fills REFUSAL when it no longer matches.
bool still_matches(Leaf_Store& store, const std::string& key, std::string_view if_match, Store_Result& refusal) {
    if (if_match.empty()) {
        return true;
    }
    std::string current = dump(assemble(store.read_subtree(key), key));
    std::string etag = etag_of(current);
    if (etag == if_match) {
        return true;
    }
    refusal = {Store_Status::PRECONDITION_FAILED, std::move(current), std::move(etag)};
    return false;
}

Store_Result answered(const std::vector<Leaf>& leaves, const std::string& key) {
    std::string body = dump(assemble(leaves, key));
    std::string etag = etag_of(body);
    return {Store_Status::OK, std::move(body), std::move(etag)};
}

} // namespace

Store_Result Tree_Store::write(std::string_view path, std::string_view json_text, std::string_view if_match) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    if (!valid) {
        return bad_path();
    }
    Prepared_Value prepared;
    if (!prepare_text(json_text, key, prepared)) {
        return bad_value();
    }
    Store_Result refusal;
    bool refused = false;
    // Without increments the value written is the value stored: no read back is needed for the answer.
    const bool read_back = !prepared.increments.empty();
    std::vector<Leaf> after;
    const auto work = [&](Leaf_Store& store) {
        refused = !still_matches(store, key, if_match, refusal);
        if (!refused) {
            replace_value(store, key, prepared);
            if (read_back) {
                after = store.read_subtree(key);
            }
        }
    };
    std::string error;
    if (!run(work, error)) {
        return storage_error(error);
    }
    if (refused) {
        return refusal;
    }
    if (read_back) {
        return answered(after, key);
    }
    std::string body = dump(stored_form(prepared.value));
    std::string etag = etag_of(body);
    return {Store_Status::OK, std::move(body), std::move(etag)};
}

Store_Result Tree_Store::update(std::string_view path, std::string_view json_text, std::string_view if_match) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    if (!valid) {
        return bad_path();
    }
    json children;
    if (!parse_value(json_text, children) || !children.is_object()) {
        return bad_value();
    }
    // Each child's key may be a path of its own; check each (its depth under PATH too) before anything is written.
    std::vector<std::pair<std::string, Prepared_Value>> writes;
    for (auto& [child_key, child] : children.items()) {
        bool child_valid = false;
        const std::string child_path = Normalised_Path(child_key, child_valid);
        Prepared_Value prepared{.value = std::move(child)};
        if (!child_valid || child_path.empty() ||
            !prepare(prepared.value, now_ms(), path_depth(key + child_path), "", prepared)) {
            return bad_value();
        }
        writes.emplace_back(key + child_path, std::move(prepared));
    }
    Store_Result refusal;
    bool refused = false;
    std::vector<std::vector<Leaf>> written;
    std::vector<Leaf> after;
    const auto work = [&](Leaf_Store& store) {
        written.clear();
        refused = !still_matches(store, key, if_match, refusal);
        if (refused) {
            return;
        }
        for (const auto& [child_path, prepared] : writes) {
            replace_value(store, child_path, prepared);
        }
        for (const auto& [child_path, prepared] : writes) {
            written.push_back(store.read_subtree(child_path));
        }
        after = store.read_subtree(key);
    };
    std::string error;
    if (!run(work, error)) {
        return storage_error(error);
    }
    if (refused) {
        return refusal;
    }
    json body = json::object();
    for (size_t i = 0; i < writes.size(); ++i) {
        const json value = assemble(written[i], writes[i].first);
        if (!value.is_null()) {
            place_leaf(body, std::string_view(writes[i].first).substr(key.size() + 1), value);
        }
    }
    return {Store_Status::OK, dump(body), etag_of(dump(assemble(after, key)))};
}

Store_Result Tree_Store::remove(std::string_view path, std::string_view if_match) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    if (!valid) {
        return bad_path();
    }
    Store_Result refusal;
    bool refused = false;
    const auto work = [&](Leaf_Store& store) {
        refused = !still_matches(store, key, if_match, refusal);
        if (!refused) {
            store.erase_subtree(key);
        }
    };
    std::string error;
    if (!run(work, error)) {
        return storage_error(error);
    }
    return refused ? refusal : Store_Result{Store_Status::OK, "null", etag_of("null")};
}

Store_Result Tree_Store::push(std::string_view path, std::string_view json_text) {
    bool valid = false;
    const std::string key = Normalised_Path(path, valid);
    if (!valid || path_depth(key) + 1 > MAX_TREE_DEPTH) {
        return bad_path();
    }
    Prepared_Value prepared;
    if (!parse_value(json_text, prepared.value) ||
        !prepare(prepared.value, now_ms(), path_depth(key) + 1, "", prepared)) {
        return bad_value();
    }
    std::string name;
    std::vector<Leaf> after;
    const auto work = [&](Leaf_Store& store) {
        name = m_push_keys.next(now_ms());
        replace_value(store, key + "/" + name, prepared);
        after = store.read_subtree(key + "/" + name);
    };
    std::string error;
    if (!run(work, error)) {
        return storage_error(error);
    }
    return {Store_Status::OK, dump(json{{"name", name}}), answered(after, key + "/" + name).etag};
}

} // namespace db_server
