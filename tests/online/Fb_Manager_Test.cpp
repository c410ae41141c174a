// Analytics: the activation report, the level events with their three parameters, game time stopped
// while the service covers the game, and the one line of a failed start.
#include "Online_Fixture.h"
#include "online/Fb_Manager.h"
#include "state/Stored_Keys.h"

#include <fstream>

namespace {

using services_test::Temp_Folder;

// Parses each line on its own, so an empty or cut-off line makes parse throw and fails the calling
// test. A file that cannot be opened gives an empty vector, which the caller's line count then
// catches.
std::vector<nlohmann::ordered_json> read_lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return lines;
}

TEST(Fb_Manager, ReportsActivationAndTheLevelEventsAsJsonLines) {
    Temp_Folder folder;
    const auto file = folder.path() / "analytics.jsonl";
    engine::World world;
    // The file has to be set before the component is added, because the manager starts the service
    // and reports activation during add_component, without waiting for a step.
    world.system<engine::OnlineServices>().set_analytics_file(file);
    auto& manager = world.create_object("Fb_Manager").add_component<Fb_Manager>();
    Fb_Manager::Level_Achieved(world, Fb_Manager::LEVEL_COMPLETED, 12.5);
    Fb_Manager::Level_Achieved(world, Fb_Manager::LEVEL_FAILED, 0.0);
    // No level is stored yet, so this reports 0 as fb_success. After the Set below, the failure
    // call reports the stored 7.
    manager._Update_Fb_Completed();
    state::Set(world.settings(), state::Keys::Level, 7);
    manager._Update_Fb_Fail();
    // A second manager finds the service started and only reports the activation.
    world.create_object("Fb_Manager_2").add_component<Fb_Manager>();

    const auto lines = read_lines(file);
    // One activation, four level events and the second manager's activation make six lines; the
    // ASSERT also guards the indexing below.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["event"], "fb_mobile_activate_app");
    const struct {
        size_t line;
        const char* description;
        nlohmann::ordered_json success; // the lines' own type: clang finds comparing the two ambiguous
    } expected[] = {
        {1, "Level Completed", 12.5}, {2, "Level Failed", 0.0}, {3, "Level Completed", 0}, {4, "Level Failed", 7}};
    for (const auto& entry : expected) {
        const auto& line = lines[entry.line];
        EXPECT_EQ(line["event"], "fb_mobile_level_achieved");
        EXPECT_TRUE(line["value_to_sum"].is_null());
        EXPECT_EQ(line["parameters"]["fb_content_id"], entry.description);
        EXPECT_EQ(line["parameters"]["fb_description"], entry.description);
        EXPECT_EQ(line["parameters"]["fb_success"], entry.success);
        EXPECT_EQ(line["parameters"].size(), 3u);
    }
    // The json comparison treats 0 and 0.0 as equal, so the table alone would not notice a level
    // written as a float.
    EXPECT_TRUE(lines[3]["parameters"]["fb_success"].is_number_integer());
    EXPECT_EQ(lines[5]["event"], "fb_mobile_activate_app");
}

TEST(Fb_Manager, GameTimeStandsStillWhileTheServiceCoversTheGame) {
    Temp_Folder folder;
    engine::World world;
    world.system<engine::OnlineServices>().set_analytics_file(folder.path() / "analytics.jsonl");
    world.create_object("Fb_Manager").add_component<Fb_Manager>();
    // Casting to a reference throws std::bad_cast if the service runs on any other implementation,
    // so the test cannot go on with the wrong one.
    auto& analytics = dynamic_cast<engine::JsonLinesAnalytics&>(world.system<engine::OnlineServices>().analytics());
    // The argument tells whether the game is showing: false means covered and sets the scale to 0,
    // true restores 1.
    analytics.cover_game(false);
    EXPECT_EQ(world.time().time_scale, 0.0f);
    const double before = world.time().time;
    world.step_fixed();
    EXPECT_EQ(world.time().time, before);
    analytics.cover_game(true);
    EXPECT_EQ(world.time().time_scale, 1.0f);
}

TEST(Fb_Manager, AServiceThatCannotStartWritesOneLine) {
    engine::World world; // no analytics file
    // The capture has to exist before the component is added, since the warning is written during
    // add_component.
    engine::LogCapture log;
    world.create_object("Fb_Manager").add_component<Fb_Manager>();
    EXPECT_EQ(log.count(engine::LogLevel::WARNING, "Failed to Initialize the Kavora SDK"), 1);
    Fb_Manager::Level_Achieved(world, Fb_Manager::LEVEL_COMPLETED, 1.0); // dropped, no crash
}

} // namespace
