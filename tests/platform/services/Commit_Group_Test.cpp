// Writes that wait together share one commit, each answered only after it, and one that fails does not
// fail the others of its group: the tree store over a real SQLite file, its committer held at a gate
// until the writes under test are all queued behind it.
#include "Local_Db.h"
#include "Sqlite_Leaf_Store.h"
#include "Tree_Store.h"

#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

// The SQLite store, whose `begin` waits while the gate is closed; a leaf "poison" fails as a full disk would.
class Gated_Store final : public db_server::Leaf_Store {
  public:
    explicit Gated_Store(const std::filesystem::path& file) : m_store(file) {}

    void set_gate(bool open) {
        {
            std::lock_guard lock(m_mutex);
            m_open = open;
        }
        m_changed.notify_all();
    }
    [[nodiscard]] bool held() {
        std::lock_guard lock(m_mutex);
        return m_held;
    }

    void begin() override {
        std::unique_lock lock(m_mutex);
        m_held = !m_open;
        m_changed.wait(lock, [this] { return m_open; });
        m_held = false;
        lock.unlock();
        m_store.begin();
    }
    void commit() override { m_store.commit(); }
    void rollback() noexcept override { m_store.rollback(); }
    std::vector<db_server::Leaf> read_subtree(const std::string& path) override { return m_store.read_subtree(path); }
    void erase_subtree(const std::string& path) override { m_store.erase_subtree(path); }
    void erase_below(const std::string& path) override { m_store.erase_below(path); }
    void erase_leaves(const std::vector<std::string>& paths) override { m_store.erase_leaves(paths); }
    void put_leaf(const std::string& path, const std::string& value) override {
        if (value == "\"poison\"") {
            throw db_server::Leaf_Store_Error("disk full");
        }
        m_store.put_leaf(path, value);
    }
    void increment_leaf(const std::string& path, const std::string& delta) override {
        m_store.increment_leaf(path, delta);
    }
    [[nodiscard]] std::string describe() const override { return m_store.describe(); }

  private:
    db_server::Sqlite_Leaf_Store m_store;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_held = false;
};

class CommitGroups : public ::testing::Test {
  protected:
    // A test that failed part-way leaves no committer held.
    void TearDown() override { gate->set_gate(true); }
    void wait_for(const std::function<bool()>& done) {
        while (!done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Writes VALUES[i] to Users/<name>i, each from a thread of its own, while the committer is held
    // behind a first write; returns each write's outcome once the gate has opened.
    std::vector<db_server::Store_Status> write_together(const std::string& name,
                                                        const std::vector<std::string>& values) {
        gate->set_gate(false);
        std::vector<db_server::Store_Status> outcomes(values.size() + 1);
        std::vector<std::thread> writers;
        writers.emplace_back([&] { outcomes[0] = tree.write("Users/" + name + "_first", "0").status; });
        wait_for([this] { return gate->held(); });
        for (size_t i = 0; i < values.size(); ++i) {
            writers.emplace_back(
                [&, i] { outcomes[i + 1] = tree.write("Users/" + name + std::to_string(i), values[i]).status; });
        }
        wait_for([&] { return tree.queued() == values.size(); });
        gate->set_gate(true);
        for (std::thread& writer : writers) {
            writer.join();
        }
        outcomes.erase(outcomes.begin());
        return outcomes;
    }

    services_test::Temp_Folder folder;
    Gated_Store* gate = nullptr;
    db_server::Tree_Store tree{[this]() -> std::unique_ptr<db_server::Leaf_Store> {
                                   if (gate == nullptr) { // the first store opened is the committer's
                                       auto store = std::make_unique<Gated_Store>(folder.path() / "tree.db");
                                       gate = store.get();
                                       return store;
                                   }
                                   return std::make_unique<db_server::Sqlite_Leaf_Store>(folder.path() / "tree.db");
                               },
                               1};
};

TEST_F(CommitGroups, WritesThatWaitTogetherShareOneCommit) {
    const std::vector<std::string> values(31, "1");
    for (const db_server::Store_Status outcome : write_together("a", values)) {
        EXPECT_EQ(outcome, db_server::Store_Status::OK);
    }
    const db_server::Commit_Stats stats = tree.stats();
    EXPECT_EQ(stats.writes, 32u);
    EXPECT_EQ(stats.groups, 2u) << "the first write's commit, then one for the 31 that waited behind it";
    EXPECT_EQ(nlohmann::json::parse(tree.read("Users").body).size(), 32u);
}

TEST_F(CommitGroups, AWriteThatFailsInItsGroupFailsAlone) {
    const std::vector<std::string> values = {"1", "2", "\"poison\"", "4", "5"};
    const std::vector<db_server::Store_Status> outcomes = write_together("b", values);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(outcomes[i], i == 2 ? db_server::Store_Status::STORAGE_ERROR : db_server::Store_Status::OK) << i;
    }
    const nlohmann::json users = nlohmann::json::parse(tree.read("Users").body);
    EXPECT_EQ(users.size(), 5u) << users.dump();
    EXPECT_FALSE(users.contains("b2"));
    EXPECT_EQ(users["b4"], 5);
}

} // namespace
