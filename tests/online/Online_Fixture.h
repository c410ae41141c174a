#pragma once
// A world with the outside services pointed at a local database, stepped at the fixed step while the
// network answers.

#include "Local_Db.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/settings/Settings.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

namespace online_test {

/// Steps WORLD (one fixed step and a millisecond's sleep at a time) until DONE or SECONDS of real time;
/// the longest frame seen, in microseconds, goes to LONGEST_US when given.
inline bool step_until(engine::World& world, const std::function<bool()>& done, double seconds = 120.0,
                       double* longest_us = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        world.step_fixed();
        if (longest_us != nullptr) {
            *longest_us = std::max(*longest_us, world.profile().total_us);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Steps WORLD through SECONDS of game time.
inline void step_seconds(engine::World& world, double seconds) {
    const int frames = static_cast<int>(seconds / world.time().fixed_step + 0.5);
    for (int i = 0; i < frames; ++i) {
        world.step_fixed();
    }
}

/// Reads PATH straight from the server (not through the game's client); null when absent.
inline nlohmann::json read_remote(const std::string& url, const std::string& path) {
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = url}, queue);
    std::optional<engine::DatabaseReply> reply;
    db.get(path, [&reply](const engine::DatabaseReply& answer) { reply = answer; });
    EXPECT_TRUE(services_test::drain_until(queue, [&reply] { return reply.has_value(); }));
    if (!reply || !reply->ok) {
        ADD_FAILURE() << "could not read " << path << ": " << (reply ? reply->error : "no answer");
        return nullptr;
    }
    return nlohmann::json::parse(reply->body);
}

/// Writes JSON at PATH straight to the server.
inline void write_remote(const std::string& url, const std::string& path, const std::string& json) {
    engine::MainThreadQueue queue;
    engine::RestDatabase db({.url = url}, queue);
    std::optional<engine::DatabaseReply> reply;
    db.put(path, json, [&reply](const engine::DatabaseReply& answer) { reply = answer; });
    ASSERT_TRUE(services_test::drain_until(queue, [&reply] { return reply.has_value(); }));
    ASSERT_TRUE(reply->ok) << reply->error;
}

class Online_Fixture : public ::testing::Test {
  protected:
    Online_Fixture() {
        world.system<engine::OnlineServices>().database_desc.timeout_ms = 400;
        world.system<engine::OnlineServices>().database_desc.connect_timeout_ms = 400;
    }
    /// Points the world's database at URL.
    void use_database(const std::string& url) { world.system<engine::OnlineServices>().database_url = url; }

    // Declared before the world, so the game's client goes first and the server stops at once.
    services_test::Temp_Folder folder;
    services_test::Db_Process server{folder.path() / "tree.db"};
    engine::World world{{.seed = 7}};
    engine::Settings& settings = world.settings();
};

} // namespace online_test
