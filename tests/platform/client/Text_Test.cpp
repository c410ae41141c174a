// The glyph atlas and UTF-8 decoding, and the poses drawn from animation states.

#include "Project_Font.h"
#include "platform/client/internal/CharacterPoser.h"
#include "platform/client/internal/TextAtlas.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace client = engine::client_internal;

TEST(TextAtlas, BakesEveryTurkishLetterWithAShape) {
    client::TextAtlas atlas;
    ASSERT_TRUE(atlas.create(project_font()).ok());
    for (char32_t letter : U"İıŞşĞğÇçÖöÜü") {
        // The range covers the whole literal array, including its closing zero, which is no letter
        // and would fail the checks below.
        if (letter == 0) {
            continue;
        }
        // The cast makes a failure print the code point as a number, so İ shows as 304.
        EXPECT_TRUE(atlas.font_has(letter)) << uint32_t(letter);
        const client::Glyph& glyph = atlas.glyph(letter);
        EXPECT_TRUE(glyph.has_bitmap) << uint32_t(letter);
        EXPECT_GT(glyph.advance, 5.0f) << uint32_t(letter);
    }
    // İ and I differ (the dot), as do ı and i.
    EXPECT_NE(atlas.glyph(U'İ').size.y, atlas.glyph(U'I').size.y);
    EXPECT_NE(atlas.glyph(U'ı').size.y, atlas.glyph(U'i').size.y);
}

TEST(TextAtlas, LettersOutsideTheFirstBakeAreBakedOnDemand) {
    client::TextAtlas atlas;
    ASSERT_TRUE(atlas.create(project_font()).ok());
    // Counted before ß is first asked for. The lookup on the next line must add exactly one glyph,
    // so a letter that was already baked would fail here too.
    const size_t before = atlas.glyph_count();
    EXPECT_TRUE(atlas.glyph(U'ß').has_bitmap);
    EXPECT_EQ(atlas.glyph_count(), before + 1);
    EXPECT_GT(atlas.line_width("Şükrü", 40.0f), atlas.line_width("Şü", 40.0f));
}

TEST(TextAtlas, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // Each row pairs raw bytes with the code points they must give. An overlong form or a
    // surrogate yields one U+FFFD for the whole sequence, not one per byte. In E2 28 A1 the byte
    // after the lead is no continuation, so E2 alone is replaced, 28 is read again as '(' and the
    // stray A1 becomes a second U+FFFD.
    const Case cases[] = {
        {"Ağ", U"Ağ"},
        {"İş", U"İş"},
        {"\xE2\x82\xBA", U"\u20BA"},         // the lira sign, three bytes
        {"\xF0\x9F\x98\x80", U"\U0001F600"}, // four bytes
        {"a\xC4", U"a\uFFFD"},               // cut short
        {"\xC0\x80", U"\uFFFD"},             // overlong
        {"\xED\xA0\x80", U"\uFFFD"},         // a surrogate
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // a broken sequence: only the lead byte goes
        {"\x80z", U"\uFFFDz"},
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        // The loop has no step of its own: next_code_point moves `at` past what it consumed. It
        // must advance on malformed bytes as well, or the loop would never end.
        for (size_t at = 0; at < c.text.size();) {
            decoded += client::next_code_point(c.text, at);
        }
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
}

TEST(CharacterPoser, StatesGiveTheirPoses) {
    struct Case {
        const char* state;
        float normalized_time;
        client::CharacterPose expected;
    };
    // Walking repeats with each whole unit of time: 1.75 is three quarters through the second
    // cycle, where the swing is at its opposite extreme. Members a row leaves out keep their
    // defaults and are compared too.
    const Case cases[] = {
        {"Walking", 0.25f, {.swing = client::CharacterPoser::WALK_SWING}},
        {"Walking", 1.75f, {.swing = -client::CharacterPoser::WALK_SWING}},
        {"Fight", 0.5f, {.punch = 1.0f}},
        {"Fight", 1.0f, {.punch = 0.0f}},
        {"Idle", 0.5f, {.breathe = 1.0f}},
        {"Unknown_State", 0.3f, {.swing = 7.0f}},
    };
    for (const Case& c : cases) {
        // The 7.0 is the swing handed in by the caller. An unknown state gives it back unchanged,
        // while the known states set their own.
        const client::CharacterPose pose = client::pose_for_state(c.state, c.normalized_time, 7.0f);
        EXPECT_NEAR(pose.swing, c.expected.swing, 1e-3f) << c.state << " " << c.normalized_time;
        EXPECT_NEAR(pose.punch, c.expected.punch, 1e-3f) << c.state << " " << c.normalized_time;
        EXPECT_NEAR(pose.breathe, c.expected.breathe, 1e-3f) << c.state << " " << c.normalized_time;
    }
}

} // namespace
