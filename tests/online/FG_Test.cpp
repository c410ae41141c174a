// The tournament store against the local database: the user key, the name, the record, the save after
// a won round and the tournament's end.
#include "Online_Fixture.h"
#include "online/FGLib.h"
#include "online/GOManager.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

namespace {

using nlohmann::json;
using online_test::read_remote;
using online_test::step_seconds;
using online_test::step_until;
using online_test::write_remote;
using services_test::Db_Process;
using services_test::Temp_Folder;

// Milliseconds since the epoch on the wall clock. A steady clock would not do here, because the
// value is compared with the createdAt and updatedAt times in the records.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The tests use the helpers in a fixed order: make_fg_lib starts the component, type_and_confirm
// gives it a record, and save then has something to update. Leaving out the second step is how a
// test gets the case without a record.
class FGTest : public online_test::Online_Fixture {
  protected:
    FGTest() {
        // The flag is static and would carry over from one test to the next in the same process,
        // so it is cleared before a test makes its first FGLib.
        FGLib::created = false;
        use_database(server.url());
    }

    /// An FGLib with a hidden name panel and a name field, started.
    FGLib& make_fg_lib() {
        engine::Object& panel = world.create_object("Username_Panel");
        panel.set_active(false);
        engine::Object& field = world.create_object("Username_Text");
        auto& label = field.add_component<engine::TextLabel>();
        auto& lib = world.create_object("FGLib").add_component<FGLib>();
        // Both references are set before the first step, because that step starts the component.
        lib.usernamePanel = engine::Ref<engine::Object>(panel);
        lib.usernameText = engine::Ref<engine::TextLabel>(label);
        world.step_fixed();
        return lib;
    }
    std::string record_path(const FGLib& lib) const { return lib.fg->childKey; }
    json record(const FGLib& lib) { return read_remote(server.url(), record_path(lib)); }
    void type_and_confirm(FGLib& lib, const std::string& typed) {
        lib.usernameText->text = typed;
        lib.CreateUser();
        // The wait needs the game's client to be idle and a record to be there. It cannot tell a
        // new record from an old one, so a second confirmation needs a wait of its own. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(step_until(world, [&] { return lib.fg->db->pending() == 0 && !record(lib).is_null(); }));
    }
    /// Saves after a won round and waits for the check to end.
    void save(FGLib& lib) {
        lib.UpdateUser();
        // The check has to end before the queue is watched, since a write that depends on its
        // result is sent only afterwards. Any status above FG_PENDING counts as ended.
        ASSERT_TRUE(step_until(world, [&] { return lib.fg->status() > FG_PENDING; }));
        ASSERT_TRUE(step_until(world, [&] { return lib.fg->db->pending() == 0; }));
        world.step_fixed();
    }
};

TEST_F(FGTest, FirstLaunchStoresAKeyShowsThePanelAndWritesNothing) {
    FGLib& lib = make_fg_lib();
    const std::string key = state::Get(settings, state::Keys::userkey);
    EXPECT_EQ(key.size(), 20u);
    EXPECT_TRUE(FG::Is_Plain_Key(key));
    EXPECT_EQ(lib.fg->UserKey, key);
    EXPECT_EQ(lib.fg->childKey, "Users/" + key);
    EXPECT_EQ(lib.fg->UserName, "");
    EXPECT_TRUE(lib.usernamePanel->active_self());
    // Half a second of game time gives an unwanted write the chance to be sent. The empty path
    // then reads the root, so null means that nothing at all was stored, under Users or elsewhere.
    step_seconds(world, 0.5);
    EXPECT_TRUE(read_remote(server.url(), "").is_null());
}

TEST_F(FGTest, AStoredKeyAndNameAreKeptAndThePanelStaysHidden) {
    // The settings are filled before the component exists, because it takes the key and the name
    // from them when it starts. This key has 20 characters, the same length as a generated one.
    state::Set(settings, state::Keys::userkey, "-Nabc_DEF0123456789x");
    state::Set(settings, state::Keys::username, "Ab12Cd-Ayşe");
    FGLib& lib = make_fg_lib();
    EXPECT_EQ(lib.fg->childKey, "Users/-Nabc_DEF0123456789x");
    EXPECT_EQ(lib.fg->UserName, "Ab12Cd-Ayşe");
    EXPECT_FALSE(lib.usernamePanel->active_self());
}

TEST_F(FGTest, AStoredKeyThatIsNotPlainIsReplacedAndLogged) {
    // The key becomes the last part of the path "Users/" + key, so characters that would change
    // the path or the request are refused. The run of 65 letters has no bad character and fails on
    // length alone. The empty string is stored explicitly and also counts as not plain.
    const std::string bad_keys[] = {"../../secrets",      "a/b",     "a.b",          "..", "x\ny", "x\x01",
                                    std::string(65, 'k'), "Users/x", "-Nabc?auth=1", ""};
    for (const std::string& bad : bad_keys) {
        SCOPED_TRACE(bad);
        // This world hides the fixture's, so each bad key meets fresh settings and a replacement
        // from the round before cannot be mistaken for a new one.
        engine::World world{{.seed = 3}};
        world.system<engine::OnlineServices>().database_url = server.url();
        state::Set(world.settings(), state::Keys::userkey, bad);
        engine::LogCapture log;
        // The panel and the text field stay unset here, so starting also has to work without them.
        auto& lib = world.create_object("FGLib").add_component<FGLib>();
        world.step_fixed();
        const std::string key = state::Get(world.settings(), state::Keys::userkey);
        EXPECT_TRUE(FG::Is_Plain_Key(key)) << key;
        EXPECT_NE(key, bad);
        EXPECT_EQ(lib.fg->childKey, "Users/" + key);
        EXPECT_EQ(log.count(engine::LogLevel::WARNING, "Stored userkey is not a plain key"), 1);
    }
}

TEST_F(FGTest, ConfirmingANameStoresItAndWritesTheFourFields) {
    FGLib& lib = make_fg_lib();
    // The typed name is data: quotes, slashes, dots and Turkish letters reach the record unchanged.
    const std::string typed = "Ali \"/../Users\" ş{}";
    // Taken before the confirmation, so it is a lower bound for createdAt.
    const int64_t before = now_ms();
    type_and_confirm(lib, typed);
    const std::string name = state::Get(settings, state::Keys::username);
    // The stored name is six characters from NAME_ALPHABET, a dash and the typed text, which gives
    // the 7. Both sizes count bytes, so the two-byte Turkish letter does not upset the sum.
    ASSERT_EQ(name.size(), 7 + typed.size());
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NE(FG::NAME_ALPHABET.find(name[i]), std::string_view::npos) << name;
    }
    EXPECT_EQ(name.substr(6), "-" + typed);
    EXPECT_EQ(lib.fg->UserName, name);
    const json stored = record(lib);
    EXPECT_EQ(stored["username"], name);
    EXPECT_EQ(stored["point"], 0);
    EXPECT_EQ(stored["updatedAt"], 0);
    ASSERT_TRUE(stored["createdAt"].is_number_integer());
    EXPECT_GE(stored["createdAt"].get<int64_t>(), before);
    EXPECT_EQ(stored.size(), 4u);
    // One child at the root and one below Users show that the slashes in the name were not taken
    // as path separators.
    EXPECT_EQ(read_remote(server.url(), "").size(), 1u);
    EXPECT_EQ(read_remote(server.url(), "Users").size(), 1u) << "the typed name made a path of its own";
}

TEST_F(FGTest, ConfirmingAgainMakesANewNameAndAFreshRecord) {
    FGLib& lib = make_fg_lib();
    type_and_confirm(lib, "Can");
    const std::string first = state::Get(settings, state::Keys::username);
    state::Set(settings, state::Keys::Current_Point, 6);
    save(lib);
    ASSERT_EQ(record(lib)["point"], 6);
    lib.CreateUser();
    // A record is already there, so waiting for one to exist would pass at once on the old data.
    // The points falling from 6 to 0 prove that the record was written again.
    ASSERT_TRUE(step_until(world, [&] { return record(lib)["point"] == 0; }));
    // The text field still holds "Can", so the two names can differ only in their six leading
    // characters.
    EXPECT_NE(state::Get(settings, state::Keys::username), first);
    EXPECT_EQ(record(lib)["username"], state::Get(settings, state::Keys::username));
    // A fresh record starts at 0 points, but confirming a name leaves the local count alone.
    EXPECT_EQ(state::Get(settings, state::Keys::Current_Point), 6);
}

TEST_F(FGTest, AWonRoundWritesOnlyThePointsAndTheSaveTime) {
    FGLib& lib = make_fg_lib();
    type_and_confirm(lib, "Deniz");
    // The record as it was before the save, kept to show that the name and the creation time
    // survive an update of the other two fields.
    const json created = record(lib);
    state::Set(settings, state::Keys::Current_Point, 5);
    const int64_t before = now_ms();
    save(lib);
    EXPECT_EQ(lib.fg->status(), FG_RECORD_EXISTS);
    const json saved = record(lib);
    EXPECT_EQ(saved["point"], 5);
    ASSERT_TRUE(saved["updatedAt"].is_number_integer());
    EXPECT_GE(saved["updatedAt"].get<int64_t>(), before);
    EXPECT_EQ(saved["username"], created["username"]);
    EXPECT_EQ(saved["createdAt"], created["createdAt"]);
    EXPECT_EQ(state::Get(settings, state::Keys::Current_Point), 5);
}

TEST_F(FGTest, ANegativeStoredPointCountIsSavedAsNone) {
    FGLib& lib = make_fg_lib();
    type_and_confirm(lib, "Deniz");
    // The negative count is raised to 0 on its way to the record.
    state::Set(settings, state::Keys::Current_Point, -7); // a tampered or old store
    save(lib);
    EXPECT_EQ(record(lib)["point"], 0);
}

TEST_F(FGTest, AVanishedRecordEndsTheTournamentAndComesBackASecondLater) {
    FGLib& lib = make_fg_lib();
    type_and_confirm(lib, "Ece");
    // Storing JSON null removes the node, so the next check finds no record.
    write_remote(server.url(), record_path(lib), "null"); // the tournament is over
    state::Set(settings, state::Keys::Current_Point, 4);
    lib.UpdateUser();
    ASSERT_TRUE(step_until(world, [&] { return lib.fg->status() > FG_PENDING; }));
    EXPECT_EQ(lib.fg->status(), FG_NO_RECORD);
    world.step_fixed();
    // Finding no record also clears the local count, here from 4 to 0, before the new record is
    // made.
    EXPECT_EQ(state::Get(settings, state::Keys::Current_Point), 0);
    // The two waits bracket the one-second delay: after 0.8 s the record must still be absent, and
    // after 1.1 s the write is due. The step_until below then allows for the network, which needs
    // real time and not game time.
    step_seconds(world, 0.8);
    EXPECT_TRUE(record(lib).is_null()) << "made again too early";
    step_seconds(world, 0.3);
    ASSERT_TRUE(step_until(world, [&] { return !record(lib).is_null(); }));
    const json fresh = record(lib);
    EXPECT_EQ(fresh["point"], 0);
    EXPECT_EQ(fresh["username"], state::Get(settings, state::Keys::username));
}

TEST_F(FGTest, WithoutANameTheFirstWinMakesARecordWithAnEmptyName) {
    FGLib& lib = make_fg_lib();
    state::Set(settings, state::Keys::Current_Point, 1);
    // No name was confirmed, so no record exists and the save takes the same way as after a
    // tournament's end. The point just won is cleared as well.
    save(lib);
    EXPECT_EQ(lib.fg->status(), FG_NO_RECORD);
    step_seconds(world, 1.1);
    ASSERT_TRUE(step_until(world, [&] { return !record(lib).is_null(); }));
    EXPECT_EQ(record(lib)["username"], "");
    EXPECT_EQ(record(lib)["point"], 0);
    EXPECT_EQ(state::Get(settings, state::Keys::Current_Point), 0);
}

TEST_F(FGTest, TheFirstFGLibOutlivesSceneLoadsAndLaterOnesDoNot) {
    world.register_scene("Menu", [](engine::World& scene) { scene.create_object("FGLib").add_component<FGLib>(); });
    world.load_scene_now("Menu");
    world.step_fixed();
    world.load_scene_now("Menu");
    world.step_fixed();
    // The first load makes an FGLib that is kept, and the second adds another beside it. The third
    // load drops that second one and adds its own, so the count stays at 2. It would be 3 if later
    // ones were kept too, and 1 if none were.
    EXPECT_EQ(world.find_components<FGLib>().size(), 2u);
    world.load_scene_now("Menu");
    world.step_fixed();
    EXPECT_EQ(world.find_components<FGLib>().size(), 2u) << "only the first one is kept";
}

TEST_F(FGTest, TheNameLabelShowsTheStoredName) {
    // The empty case must come first. It stores nothing and so tests a name that was never set,
    // while the second round leaves a name behind in the shared settings.
    for (const char* stored : {"", "Ab12Cd-Ayşe"}) {
        if (*stored != '\0') {
            state::Set(settings, state::Keys::username, stored);
        }
        engine::Object& holder = world.create_object("Name_Label");
        auto& label = holder.add_component<engine::TextLabel>();
        // A text that matches neither case, so the label can pass only if GOManager really writes
        // to it, even when the name is empty.
        label.text = "placeholder";
        holder.add_component<GOManager>();
        world.step_fixed();
        EXPECT_EQ(label.text, stored);
    }
}

} // namespace
