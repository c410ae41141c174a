/*
 * Checks how JSON assets become typed records and how bad input is reported. The fixture gives a
 * test its own temporary folder; a test writes files there, opens an engine::Assets on it and asks
 * for a record, a parsed file or raw bytes. Range checks skip the disk and build AssetFields
 * straight from parsed JSON. Failures arrive as engine::AssetError, whose text joins the file, the
 * field's path and the reason, and much of the code compares that text literally. Changing the
 * wording of a message therefore means changing the rows here.
 */
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A small record type with what Assets::record needs: the file name in ASSET_FILE and a static
// load that builds the value from the fields. Changed is not read from the file, so a value other
// than 0 can only come from code that altered the shared record.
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
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a loader opens it. Writing the same name again replaces the old content.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    const engine::TemporaryFolder temporary{"kalabalik-assets"};
    // Members are initialised in declaration order, so this must stay below `temporary`, whose
    // path it takes.
    const std::filesystem::path folder = temporary.path();
};

// Loads the record and turns the outcome into text that can be compared: the message of an
// AssetError, or "no error" on success. Other exception types pass through and fail the test.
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
    // Held by reference on purpose: a copy would take the change below without touching the record
    // that Assets keeps.
    Round_Asset& first = assets.record<Round_Asset>();
    EXPECT_FLOAT_EQ(first.Round_Time, 90.5f);
    EXPECT_EQ(first.Names[1], "Şule");
    first.Changed = 5;
    EXPECT_EQ(assets.record<Round_Asset>().Changed, 5) << "one shared record per run";
    // A second Assets on the same folder stands for a restart. It loads the file afresh, so the 5
    // written above must not show up.
    engine::Assets next_launch(folder);
    EXPECT_EQ(next_launch.record<Round_Asset>().Changed, 0);
}

TEST_F(AssetFolder, MalformedFilesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* expected; ///< after the file's real path
    };
    // The rows cover missing fields, wrong types, broken JSON and repeated keys. Indexes in a path
    // count from zero: in the "More" row the first object is fine and the second holds "a" twice
    // with "b" between, which gives More[1].a. The repeated key is reported even though
    // Round_Asset never reads "More" or "Inner".
    const Case cases[] = {
        {R"({"Names": []})", ": field 'Round_Time': missing"},
        {R"({"Round_Time": "long", "Names": []})", ": field 'Round_Time': expected a number"},
        {R"({"Round_Time": 1, "Names": ["a", 3]})", ": field 'Names[1]': expected strings"},
        {R"({"Round_Time": 1, )", ": is not valid JSON"},
        {R"([1, 2])", ": expected an object at the top"},
        // The parsed document would keep only the later value: the author's earlier one would vanish.
        {R"({"Round_Time": 1, "Names": [], "Round_Time": 2})", ": field 'Round_Time': this key appears twice"},
        {R"({"Round_Time": 1, "Names": [], "More": [{"a": 1}, {"a": [], "b": 2, "a": 3}]})",
         ": field 'More[1].a': this key appears twice"},
        {R"({"Round_Time": 1, "Names": [], "Inner": {"Deeper": {"x": 1, "x": 1}}})",
         ": field 'Inner.Deeper.x': this key appears twice"},
    };
    for (const Case& c : cases) {
        write("round.json", c.text);
        // A new Assets for each row, since records are shared within one instance and a row must
        // not meet the state of an earlier one.
        engine::Assets assets(folder);
        const std::string expected = (folder / "round.json").string() + c.expected;
        // Searches for the expected text instead of comparing the whole message, so more detail
        // may follow it, as after "is not valid JSON".
        EXPECT_NE(error_of(assets).find(expected), std::string::npos) << c.text << " -> " << error_of(assets);
    }
    // The same key in sibling objects, or as a value, is no repeat.
    write("round.json", R"({"Round_Time": 1, "Names": ["Round_Time"], "More": [{"a": 1}, {"a": 2}], "a": {"a": 3}})");
    engine::Assets siblings(folder);
    EXPECT_EQ(error_of(siblings), "no error");
    // The valid file from the step above has to go first, or the load would succeed.
    std::filesystem::remove(folder / "round.json");
    engine::Assets missing(folder);
    EXPECT_NE(error_of(missing).find((folder / "round.json").string() + ": cannot be opened"), std::string::npos);
}

TEST_F(AssetFolder, NestedFieldsCarryTheirPath) {
    write("shop.json", R"({"Characters": [{"Price": 100}, {"Price": "free"}]})");
    engine::Assets assets(folder);
    // The entries come from a list, yet each one still knows where it sat: the second reports its
    // price as Characters[1].Price, not just Price.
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

TEST(AssetFieldsRanges, ValuesOutsideTheirRangeOrTooWideForTheirTypeAreNamed) {
    struct Case {
        const char* text;
        std::function<void(const engine::AssetFields&)> read;
        const char* expected; ///< after "assets/x.json: "
    };
    // Numbers are chosen just past a limit or far past it. 1e300 fits a double but not a float,
    // 1e39 is likewise above the float maximum of about 3.4e38, 18446744073709551615 is 2^64 - 1
    // and too big for a signed 64-bit integer, and 2147483648 is one more than a 32-bit int holds.
    // With two ranges, as in integers("l", {1, 2}, {0, 9}), the first limits the number of entries
    // and the second their values. A count range with equal ends reads "4 entries", not "4 to 4".
    const Case cases[] = {
        {R"({"n": 101})",
         [](const auto& f) {
             (void)f.number("n", {0.5, 100.0});
         },
         "field 'n': must be between 0.5 and 100"},
        {R"({"n": 1e300})", [](const auto& f) { (void)f.number("n"); }, "field 'n': expected a finite number"},
        {R"({"i": 18446744073709551615})", [](const auto& f) { (void)f.integer("i"); },
         "field 'i': integer out of range"},
        {R"({"i": 3})",
         [](const auto& f) {
             (void)f.integer_or("i", 1, {-2, 2});
         },
         "field 'i': must be between -2 and 2"},
        {R"({"l": [1, 2, 3]})",
         [](const auto& f) {
             (void)f.integers("l", {1, 2}, {0, 9});
         },
         "field 'l': needs 1 to 2 entries, found 3"},
        {R"({"l": [1, 12]})",
         [](const auto& f) {
             (void)f.integers("l", {1, 2}, {0, 9});
         },
         "field 'l[1]': must be between 0 and 9"},
        {R"({"l": [2147483648]})", [](const auto& f) { (void)f.integers("l"); }, "field 'l[0]': expected integers"},
        {R"({"p": [[0, 0, 0], [0, 2000, 0]]})",
         [](const auto& f) {
             (void)f.vec3s("p", {1, 4}, {-1000, 1000});
         },
         "field 'p[1]': must be between -1000 and 1000"},
        {R"({"p": [0, 1e39, 0]})", [](const auto& f) { (void)f.vec3("p"); }, "field 'p': expected [x, y, z]"},
        {R"({"o": [{}, {}]})",
         [](const auto& f) {
             (void)f.list("o", {4, 4});
         },
         "field 'o': needs 4 entries, found 2"},
        {R"({"f": "a/b"})", [](const auto& f) { (void)f.file_name("f"); },
         "field 'f': must be a plain file name (1 to 255 bytes, no folder): it holds a '/' or '\\'"},
        {R"({"f": ".."})", [](const auto& f) { (void)f.file_name("f"); },
         "field 'f': must be a plain file name (1 to 255 bytes, no folder): it is '..', a folder"},
        {R"({"p": "fonts//x.ttf"})", [](const auto& f) { (void)f.asset_path("p"); },
         "field 'p': must be a file inside the assets folder (a relative path of plain file names): a part of it is "
         "empty"},
        {R"({"p": "/fonts/x.ttf"})", [](const auto& f) { (void)f.asset_path("p"); },
         "field 'p': must be a file inside the assets folder (a relative path of plain file names): it is an absolute "
         "path"},
    };
    for (const Case& c : cases) {
        const nlohmann::json document = nlohmann::json::parse(c.text);
        try {
            // The last argument is the path of the parent. It is empty for a top-level object, so
            // names in the messages start with the field itself.
            c.read(engine::AssetFields(document, "assets/x.json", ""));
            // Reports and carries on, so one accepted row does not hide the rows after it.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const engine::AssetError& error) {
            // The whole message must match here, unlike the search used for files on disk.
            EXPECT_EQ(std::string(error.what()), std::string("assets/x.json: ") + c.expected) << c.text;
        }
    }
    // The accepting side of the same checks: 100, -2, 0 and 9 each lie exactly on an end of their
    // range, and the list has exactly the two entries asked for.
    const nlohmann::json inside = nlohmann::json::parse(R"({"n": 100, "i": -2, "l": [0, 9]})");
    const engine::AssetFields fields(inside, "assets/x.json", "");
    EXPECT_FLOAT_EQ(fields.number("n", {0.5, 100.0}), 100.0f) << "both ends are allowed";
    EXPECT_EQ(fields.integer("i", {-2, 2}), -2);
    EXPECT_EQ(fields.integers("l", {2, 2}, {0, 9}), (std::vector<int>{0, 9}));
    EXPECT_EQ(fields.integer_or("absent", 7, {0, 1}), 7) << "a default is the author's, not checked";
    const nlohmann::json names = nlohmann::json::parse(R"({"f": "oyuncu.db", "p": "fonts/Ş.ttf"})");
    const engine::AssetFields named(names, "assets/x.json", "");
    EXPECT_EQ(named.file_name("f"), "oyuncu.db");
    EXPECT_EQ(named.asset_path("p"), "fonts/Ş.ttf");
}

TEST_F(AssetFolder, OnlyRegularFilesAreRead) {
    // A folder under the asset's own name exists and so passes a mere existence check; the loader
    // has to look at what kind of entry it is.
    std::filesystem::create_directory(folder / "round.json");
    engine::Assets as_folder(folder);
    EXPECT_EQ(error_of(as_folder), (folder / "round.json").string() + ": is not a regular file");
    // The name must be free again before the pipe can be made under it.
    std::filesystem::remove(folder / "round.json");
    ASSERT_TRUE(temporary.make_named_pipe("round.json"));
    engine::Assets as_pipe(folder);
    EXPECT_EQ(error_of(as_pipe), (folder / "round.json").string() + ": is not a regular file")
        << "refused without opening it, which would wait for a writer";
}

TEST_F(AssetFolder, AnyFileTheGameShipsIsReadThroughTheSameLoaderByteForByte) {
    // The length is given because the bytes contain NULs: without it the string would end after
    // the first 8 of its 11 bytes.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\xff", 11); // line ends and NULs survive
    // Binary mode keeps the stream from translating line ends on platforms that do so, which would
    // spoil the comparison.
    std::ofstream(folder / "picture.png", std::ios::binary) << bytes;
    engine::Assets assets(folder);
    EXPECT_EQ(assets.read("picture.png"), bytes);
    try {
        (void)assets.read("missing.png");
        ADD_FAILURE() << "a missing file was read";
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(error.file, (folder / "missing.png").string());
    }
}
