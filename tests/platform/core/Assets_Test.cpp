#include "platform/core/Assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

struct Round_Asset {
    static constexpr const char* ASSET_FILE = "round.json";
    float Round_Time = 0;
    std::vector<std::string> Names;
    int Changed = 0;
    static Round_Asset load(const engine::AssetFields& fields) {
        Round_Asset asset;
        asset.Round_Time = fields.number("Round_Time");
        asset.Names = fields.texts("Names");
        return asset;
    }
};

class AssetFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kalabalik-assets-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    std::filesystem::path folder;
};

std::string error_of(engine::Assets& assets) {
    try {
        assets.record<Round_Asset>();
    } catch (const engine::AssetError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST_F(AssetFolder, RecordsAreSharedAndStartFromTheirAuthoredValues) {
    write("round.json", R"({"Round_Time": 90.5, "Names": ["Ali", "Şule"]})");
    engine::Assets assets(folder);
    Round_Asset& first = assets.record<Round_Asset>();
    EXPECT_FLOAT_EQ(first.Round_Time, 90.5f);
    EXPECT_EQ(first.Names[1], "Şule");
    first.Changed = 5;
    EXPECT_EQ(assets.record<Round_Asset>().Changed, 5) << "one shared record per run";
    engine::Assets next_launch(folder);
    EXPECT_EQ(next_launch.record<Round_Asset>().Changed, 0);
}

TEST_F(AssetFolder, MalformedFilesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* expected; ///< after the file's real path
    };
    const Case cases[] = {
        {R"({"Names": []})", ": field 'Round_Time': missing"},
        {R"({"Round_Time": "long", "Names": []})", ": field 'Round_Time': expected a number"},
        {R"({"Round_Time": 1, "Names": ["a", 3]})", ": field 'Names[1]': expected strings"},
        {R"({"Round_Time": 1, )", ": is not valid JSON"},
        {R"([1, 2])", ": expected an object at the top"},
    };
    for (const Case& c : cases) {
        write("round.json", c.text);
        engine::Assets assets(folder);
        const std::string expected = (folder / "round.json").string() + c.expected;
        EXPECT_NE(error_of(assets).find(expected), std::string::npos) << c.text << " -> " << error_of(assets);
    }
    std::filesystem::remove(folder / "round.json");
    engine::Assets missing(folder);
    EXPECT_NE(error_of(missing).find((folder / "round.json").string() + ": cannot be opened"), std::string::npos);
}

TEST_F(AssetFolder, NestedFieldsCarryTheirPath) {
    write("shop.json", R"({"Characters": [{"Price": 100}, {"Price": "free"}]})");
    engine::Assets assets(folder);
    const auto items = assets.file("shop.json").list("Characters");
    EXPECT_EQ(items[0].integer("Price"), 100);
    try {
        (void)items[1].integer("Price");
        FAIL() << "expected an error";
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(error.field, "Characters[1].Price");
        EXPECT_EQ(error.file, (folder / "shop.json").string());
    }
}
