// Analytics lines in the data folder: one JSON object per line, whole lines only, even when the writer
// is killed.
#include "Local_Db.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/Log.h"
#include "platform/services/Analytics.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using services_test::Temp_Folder;

// Returns just the lines that end in a newline. Text after the last newline is left out and shows
// as ends_whole being false: "a\nb" gives one line, "a", and false. An empty or unreadable file
// gives no lines and true.
std::vector<std::string> lines_of(const std::filesystem::path& file, bool& ends_whole) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ends_whole = text.empty() || text.back() == '\n';
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

TEST(JsonLinesAnalytics, EachEventIsOneJsonLineWithItsParametersInOrder) {
    Temp_Folder folder;
    const auto file = folder.path() / "data" / "analytics.jsonl";
    engine::JsonLinesAnalytics analytics(file);
    EXPECT_FALSE(analytics.is_initialized());
    bool done = false;
    // done is checked straight after the call, so the success callback has to run before
    // initialize returns.
    analytics.initialize([&done] { done = true; }, {});
    EXPECT_TRUE(done);
    ASSERT_TRUE(analytics.is_initialized());
    analytics.activate_app();
    analytics.log_event("fb_mobile_level_achieved", std::nullopt,
                        {{"fb_content_id", std::string("Level Completed")},
                         {"fb_description", std::string("Level \"Completed\"\n")},
                         {"fb_success", 12.5}});
    // JSON has no NaN and "\xff" is not valid UTF-8. Both must still produce a line that parses,
    // with the NaN as null, rather than losing the event.
    analytics.log_event("odd", 3.0, {{"nan", std::nan("")}, {"count", int64_t{4}}, {"bytes", std::string("\xff")}});
    bool whole = false;
    // Read while analytics is still alive, so events have to reach the file without waiting for it
    // to be closed.
    const auto lines = lines_of(file, whole);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(whole);
    const auto activation = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(activation["event"], engine::APP_ACTIVATION_EVENT);
    // ordered_json keeps the keys as they stand in the file, while plain json sorts them and would
    // hide a wrong order.
    const auto level = nlohmann::ordered_json::parse(lines[1]);
    EXPECT_EQ(level["event"], "fb_mobile_level_achieved");
    EXPECT_TRUE(level["value_to_sum"].is_null());
    EXPECT_EQ(level["parameters"].dump(),
              R"({"fb_content_id":"Level Completed","fb_description":"Level \"Completed\"\n","fb_success":12.5})");
    const auto odd = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(odd["value_to_sum"], 3.0);
    EXPECT_TRUE(odd["parameters"]["nan"].is_null());
    EXPECT_EQ(odd["parameters"]["count"], 4);
}

TEST(JsonLinesAnalytics, WithoutAFileItCannotInitialise) {
    // An empty path leaves initialisation undone, and the empty callbacks passed below must be
    // tolerated too.
    engine::JsonLinesAnalytics analytics{std::filesystem::path()};
    analytics.initialize({}, {});
    EXPECT_FALSE(analytics.is_initialized());
    analytics.activate_app(); // dropped, no crash
}

TEST(JsonLinesAnalytics, AnUnfinishedLastLineIsCutOffBeforeTheNextEvent) {
    Temp_Folder folder;
    const auto file = folder.path() / "analytics.jsonl";
    {
        // The inner scope closes the stream, so the fragment is on file before analytics opens it.
        std::ofstream out(file, std::ios::binary);
        out << R"({"event":"a"})"
            << "\n"
            << R"({"event":"b","parameters":{"i":)";
    }
    // Capturing starts before initialize, so the message is counted whether the cut happens on
    // opening or at the first event.
    engine::LogCapture log;
    engine::JsonLinesAnalytics analytics(file);
    analytics.initialize({}, {});
    analytics.log_event("c", std::nullopt, {});
    EXPECT_EQ(log.count(engine::LogItem::ANALYTICS_CUT_LINE_DROPPED), 1);
    bool whole = false;
    const auto lines = lines_of(file, whole);
    // Event b is gone. Had its fragment stayed, c would have been appended to it and the joined
    // line would not parse.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "a");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "c");
}

TEST(JsonLinesAnalytics, AKilledWriterLeavesWholeLinesOnly) {
    Temp_Folder folder;
    const auto file = folder.path() / "analytics.jsonl";
    // The trials share one file, so each later writer has to cope with whatever the kill before it
    // left behind.
    for (int trial = 0; trial < 4; ++trial) {
        // The loop in the child has no exit, so it runs until it is killed.
        engine::ChildProcess writer = engine::ChildProcess::run_function([&]() -> int {
            engine::JsonLinesAnalytics analytics(file);
            analytics.initialize({}, {});
            const std::string padding(3000 + trial * 3000, 'x'); // up to three pages a line
            for (int i = 0;; ++i) {
                analytics.log_event("e", std::nullopt, {{"i", int64_t{i}}, {"padding", padding}});
            }
        });
        ASSERT_TRUE(writer.started());
        // Waits of 30, 50, 70 and 90 ms go with paddings of 3000 to 12000 characters, so the kills
        // fall at different points of differently sized writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + trial * 20));
        ASSERT_TRUE(writer.kill());
        EXPECT_TRUE(writer.wait().killed) << "the writer ended before it was killed";
    }
    // The next launch opens the file again, as every trial's writer did the last one's.
    engine::LogCapture log;
    engine::JsonLinesAnalytics next_launch(file);
    next_launch.initialize({}, {});
    next_launch.activate_app();
    bool whole = false;
    const auto lines = lines_of(file, whole);
    EXPECT_TRUE(whole) << "the file ends inside a line";
    // Five lines at least, which is one for each of the four writers plus the activation just
    // logged.
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines.back())["event"], engine::APP_ACTIVATION_EVENT);
    // accept reports broken JSON as false instead of throwing, and the message shows 80 characters
    // because a padded line can exceed 12000.
    for (const std::string& line : lines) {
        ASSERT_TRUE(nlohmann::json::accept(line)) << line.substr(0, 80);
    }
}

} // namespace
