// The main menu's leaderboard against the same database server the game serves itself, on either store:
// the top ten by points and the player's place, refreshed while it is open, and the last list kept, with
// a Turkish notice, when the database can no longer be reached.
#include "Db_Server.h"
#include "Local_Postgres.h"
#include "Postgres_Leaf_Store.h"
#include "Sqlite_Leaf_Store.h"
#include "menus/Scene_Manager.h"
#include "online/FGLib.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Scenes.h"
#include "state/Stored_Keys.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

// Runs each leaderboard case once per store kind, with a real server thread answering over
// loopback HTTP and a game world stepped by hand. The fixture seeds records straight into the
// server's tree, points the online services at the server's address and then opens the board
// through the menu button. From there a test alternates between changing the stored data and
// stepping frames until the expected text appears. Server and world run on different threads, so
// results are awaited, not assumed after a fixed number of frames.
enum class Store_Kind { SQLITE, POSTGRES };

// The server the game would run, in this process, on a fresh store of the kind asked for.
class Board_Server {
  public:
    Board_Server(Store_Kind kind, const std::filesystem::path& folder, std::string& skip_reason) {
        db_server::Tree_Store::Opener open;
        if (kind == Store_Kind::SQLITE) {
            open = [file = folder / "board.sqlite"] { return std::make_unique<db_server::Sqlite_Leaf_Store>(file); };
        } else {
            services_test::Local_Postgres& postgres = services_test::Local_Postgres::shared();
            const std::string address = postgres.available() ? postgres.fresh_database() : "";
            // An empty address covers both failures, no server and no database made. The early
            // return leaves tree, server and thread unset, so url() and tree() must not be called
            // once skip_reason is filled; stop() stays harmless because the thread is not
            // joinable.
            if (address.empty()) {
                skip_reason = postgres.available() ? "no database could be made" : postgres.why_not();
                return;
            }
            open = [address] { return std::make_unique<db_server::Postgres_Leaf_Store>(address); };
        }
        m_tree = std::make_unique<db_server::Tree_Store>(open, 1);
        // Port 0 lets the system pick a free port, so bind() has to come before url() can report a
        // usable address.
        m_server = std::make_unique<db_server::Db_Server>(*m_tree, db_server::Db_Server_Desc{.port = 0});
        std::string reason;
        EXPECT_TRUE(m_server->bind(reason)) << reason;
        m_serving = std::thread([this] { m_server->serve(); });
    }
    // Destroying a thread that is still joinable would terminate the process, so the destructor
    // goes through stop() too.
    ~Board_Server() { stop(); }
    Board_Server(const Board_Server&) = delete;
    Board_Server& operator=(const Board_Server&) = delete;

    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(m_server->port()); }
    db_server::Tree_Store& tree() { return *m_tree; }
    /// The database goes away, as a lost network or a stopped server would.
    void stop() {
        // The joinable check makes a second call do nothing, which matters when a test stops the
        // server and the destructor follows. The join comes before the reset because the thread is
        // still inside serve() on that object. The tree is kept, but url() is no longer usable
        // afterwards.
        if (m_serving.joinable()) {
            m_server->stop();
            m_serving.join();
            m_server.reset();
        }
    }

  private:
    std::unique_ptr<db_server::Tree_Store> m_tree;
    std::unique_ptr<db_server::Db_Server> m_server;
    std::thread m_serving;
};

class Leaderboard : public ::testing::TestWithParam<Store_Kind> {
  protected:
    void SetUp() override {
        std::string skip_reason;
        server = std::make_unique<Board_Server>(GetParam(), folder.path(), skip_reason);
        // The skip leaves SetUp before anything touches the half-built server, and the test body
        // does not run.
        if (!skip_reason.empty()) {
            GTEST_SKIP() << skip_reason;
        }
        FGLib::created = false;
        Register_Scenes(world);
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        world.system<engine::OnlineServices>().database_url = server->url();
        engine::Settings& settings = world.settings();
        state::Set_Flag(settings, state::Keys::Tutorial_State);
        state::Set_Flag(settings, state::Keys::Announcement_State);
        state::Set(settings, state::Keys::username, "abc123-Oyuncu");
        state::Set(settings, state::Keys::userkey, "-Nme");
        // Fifteen rivals with 10, 20, ... 150 points, and the player's own record.
        for (int i = 1; i <= 15; ++i) {
            // Keys run from -Nrival101 to -Nrival115 in the same order as the rising points, so a
            // board listed in key order would fail the descending checks.
            put("Users/-Nrival" + std::to_string(100 + i),
                {{"username", "q1w2e3-Rakip" + std::to_string(i)}, {"point", 10 * i}});
        }
        set_own_points(35);
    }
    // A failed write is recorded as a test failure but returns only from this helper; the caller
    // carries on.
    void put(const std::string& path, const nlohmann::json& value) {
        ASSERT_EQ(server->tree().write(path, value.dump()).status, db_server::Store_Status::OK);
    }
    // Writes the points both to the database record and to the local setting, so the two never
    // disagree about the player's score.
    void set_own_points(int points) {
        put("Users/-Nme", {{"username", "abc123-Oyuncu"}, {"point", points}});
        state::Set(world.settings(), state::Keys::Current_Point, points);
    }
    std::string text(const std::string& path) {
        engine::Object* node = world.find("Canvas/Leaderboard_Popup/Dialog/" + path);
        EXPECT_NE(node, nullptr) << path;
        // A missing node gives a failure and an empty string, so waiting on a wrong path reports
        // once per check.
        return node != nullptr ? node->get_component<engine::TextLabel>()->text : "";
    }
    bool marked(int row) {
        engine::Object* mark = world.find("Canvas/Leaderboard_Popup/Dialog/Rows/Row_" + std::to_string(row) + "/Mark");
        return mark != nullptr && mark->active_self();
    }
    // Steps frames until DONE; the answers come from another thread, so real time passes too (a hang guard).
    bool step_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // The condition is tested before the deadline and before the first step, so a state
        // already reached costs no frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            world.step_fixed();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void open_board() {
        ASSERT_TRUE(world.load_scene_now(MAIN_MENU_SCENE_NAME));
        for (int frame = 0; frame < 30; ++frame) {
            world.step_fixed();
        }
        engine::Object* button = world.find("Canvas/Panels/Main_Page/Leaderboard_Button");
        ASSERT_NE(button, nullptr);
        // No frame is stepped after the click, so the caller sees the board as the click left it.
        button->get_component<engine::Button>()->click();
    }

    // Members are destroyed in reverse order: the world goes first, then the assets it points to,
    // then the server with its store, and last the folder holding the SQLite file.
    engine::TemporaryFolder folder{"kalabalik-board"};
    std::unique_ptr<Board_Server> server;
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 3, .assets = &assets}};
};

TEST_P(Leaderboard, ShowsTheTopTenAndThePlayersPlaceAndKeepsTheListWhenTheServerIsGone) {
    open_board();
    EXPECT_EQ(text("Status"), "Yükleniyor...");
    ASSERT_TRUE(step_until([this] { return !text("Own_Place").empty() && !text("Rows/Row_1/Name").empty(); }));
    // Row 1 expects rival 15 with 150 points and row 10 rival 6 with 60. The player's 35 falls
    // below that, so no row is marked. Names show only what follows the hyphen in the stored
    // username.
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        const std::string prefix = "Rows/Row_" + std::to_string(row) + "/";
        EXPECT_EQ(text(prefix + "Place"), std::to_string(row) + ".");
        EXPECT_EQ(text(prefix + "Name"), "Rakip" + std::to_string(16 - row));
        EXPECT_EQ(text(prefix + "Points"), std::to_string(10 * (16 - row)));
        EXPECT_FALSE(marked(row));
    }
    EXPECT_EQ(text("Own_Place"), "Senin yerin: 13."); // twelve rivals have more than 35
    EXPECT_EQ(text("Status"), "");

    // A better round: the next refresh, while the board stays open, puts the player second and marks the row.
    set_own_points(145);
    ASSERT_TRUE(step_until([this] { return text("Own_Place") == "Senin yerin: 2."; }));
    // The rows are awaited separately from the place, so the test does not depend on both changing
    // in the same frame.
    ASSERT_TRUE(step_until([this] { return text("Rows/Row_2/Name") == "Oyuncu"; }));
    EXPECT_TRUE(marked(2));
    EXPECT_EQ(text("Rows/Row_2/Points"), "145");
    // With 145 points only the 150 is ahead; the rivals from 140 down each move one row, which
    // brings rival 7 to row 10 and pushes rival 6 off.
    EXPECT_EQ(text("Rows/Row_10/Name"), "Rakip7");

    server->stop();
    ASSERT_TRUE(step_until([this] { return text("Status") == "Sunucuya ulaşılamıyor"; }));
    EXPECT_EQ(text("Rows/Row_1/Name"), "Rakip15") << "the last list stays";
    EXPECT_EQ(text("Rows/Row_2/Name"), "Oyuncu");
    EXPECT_EQ(text("Own_Place"), "Senin yerin: 2.");
}

TEST_P(Leaderboard, AnEmptyTournamentSaysSo) {
    // Removing the parent path drops all fifteen rivals and the player's record that SetUp wrote.
    ASSERT_EQ(server->tree().remove("Users").status, db_server::Store_Status::OK);
    state::Delete(world.settings(), state::Keys::username); // no name chosen yet: no record of one's own
    open_board();
    world.find("Canvas/Username_Panel")->set_active(false);
    ASSERT_TRUE(step_until([this] { return text("Status") == "Henüz puan alan yok"; }));
    EXPECT_EQ(text("Rows/Row_1/Name"), "");
    ASSERT_TRUE(step_until([this] { return text("Own_Place") == "Henüz sıralamada değilsin"; }));
}

// The name generator makes results end in Sqlite or Postgres instead of an index.
INSTANTIATE_TEST_SUITE_P(Stores, Leaderboard, ::testing::Values(Store_Kind::SQLITE, Store_Kind::POSTGRES),
                         [](const ::testing::TestParamInfo<Store_Kind>& info) {
                             return info.param == Store_Kind::SQLITE ? "Sqlite" : "Postgres";
                         });

} // namespace
