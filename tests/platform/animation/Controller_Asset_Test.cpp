/*
 * Checks controller files from both sides: broken texts must be refused with the exact file and
 * field, and the game's own animation file must load and play as the game needs. The broken texts
 * are written to a temporary folder and read back through the asset loader. The authored
 * controllers are run in the animation fixture, with loose bounds where clip lengths or speeds
 * come from the asset.
 */
#include "Animation_Fixture.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"

#include <filesystem>
#include <fstream>

namespace {

// Adds a temporary folder to the animation fixture, so that a text can be loaded as a real file
// and its error inspected.
class ControllerFileTest : public AnimationTest {
  protected:
    /// The AssetError of loading TEXT as animation.json, or an empty error when it loads.
    engine::AssetError error_of(const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the loader opens it.
        std::ofstream(folder / "animation.json") << text;
        // A new loader for each text, so nothing loaded from an earlier case can answer for this
        // one.
        engine::Assets assets(folder);
        try {
            // Only an AssetError is turned into a result; any other exception leaves the function
            // and fails the test.
            assets.record<engine::AnimationLibrary>();
        } catch (const engine::AssetError& error) {
            return error;
        }
        // An empty file name is the sign of success, since a real error names the file.
        return {"", "", "loaded"};
    }

    // Must be declared before folder, whose initializer calls path() on it.
    const engine::TemporaryFolder temporary{"kalabalik-animation"};
    const std::filesystem::path folder = temporary.path();
};

// A valid controller whose STATES and TRANSITIONS lists the cases below replace.
std::string with(const std::string& states, const std::string& transitions) {
    // The pieces are pasted in as raw text inside the two arrays, so several entries need their
    // own commas and an empty string gives an empty list.
    return R"({"controllers": [{"name": "Character",
      "parameters": [{"name": "Speed", "type": "float"}, {"name": "Fight", "type": "trigger"}],
      "layers": [{"name": "Base", "default_state": "Idle", "states": [)" +
           states + R"(], "transitions": [)" + transitions + "]}]}]}";
}

const std::string IDLE = R"({"name": "Idle", "clip": {"name": "Idle", "length": 1.0}})";

TEST_F(ControllerFileTest, MalformedControllersNameTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string field;
    };
    // Each text has one fault, and the field is its path with indexes from 0: a second state
    // without a clip length is states[1].clip.length. An event time of 2 fails because the clip
    // lasts 1. A transition without an exit time needs conditions, so its absence is reported at
    // conditions.
    const Case cases[] = {
        {with(IDLE + R"(, {"name": "Fight", "clip": {"name": "Punch"}})", ""),
         "controllers[0].layers[0].states[1].clip.length"},
        {with(R"({"name": "Idle", "clip": {"name": "Idle", "length": 0}})", ""),
         "controllers[0].layers[0].states[0].clip.length"},
        {with(
             R"({"name": "Idle", "clip": {"name": "Idle", "length": 1, "events": [{"time": 2, "operation": "Sparkle_It"}]}})",
             ""),
         "controllers[0].layers[0].states[0].clip.events[0].time"},
        {with(
             IDLE,
             R"({"from": "Idle", "to": "Walking", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]})"),
         "controllers[0].layers[0].transitions[0].to"},
        {with(
             IDLE,
             R"({"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Sped", "mode": "greater", "threshold": 0.1}]})"),
         "controllers[0].layers[0].transitions[0].conditions[0].parameter"},
        {with(
             IDLE,
             R"({"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Fight", "mode": "greater", "threshold": 0.1}]})"),
         "controllers[0].layers[0].transitions[0].conditions[0].mode"},
        {with(IDLE, R"({"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "greater"}]})"),
         "controllers[0].layers[0].transitions[0].conditions[0].threshold"},
        {with(IDLE, R"({"from": "Idle", "to": "Idle"})"), "controllers[0].layers[0].transitions[0].conditions"},
        {R"({"controllers": [{"name": "C", "parameters": [{"name": "Speed", "type": "double"}], "layers": []}]})",
         "controllers[0].parameters[0].type"},
        {R"({"controllers": [{"name": "C", "layers": [{"name": "Base", "default_state": "Run", "states": [)" + IDLE +
             "]}]}]}",
         "controllers[0].layers[0].default_state"},
        {R"({"controllers": {"name": "C"}})", "controllers"},
    };
    for (const Case& c : cases) {
        const engine::AssetError error = error_of(c.text);
        EXPECT_EQ(error.file, (folder / "animation.json").string()) << c.text;
        EXPECT_EQ(error.field, c.field) << error.what();
    }
    EXPECT_EQ(error_of(with(IDLE, "")).file, "") << "the unchanged controller itself loads";
}

TEST(AuthoredAnimation, CharacterControllerHasTheGamesStates) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const auto character = assets.record<engine::AnimationLibrary>().controller("Character");
    ASSERT_NE(character, nullptr);
    // find_state gives an index within layer 0, or a negative number when the state is absent.
    for (const char* state : {"Idle", "Walking", "Fight", "StrutWalking", "JumpingDown"}) {
        EXPECT_GE(character->find_state(0, state), 0) << state;
    }
    const engine::State& strut =
        character->layers[0].states[static_cast<size_t>(character->find_state(0, "StrutWalking"))];
    EXPECT_GT(strut.clip.root_motion_speed, 0.0f) << "strays are carried forward by their walk";
    EXPECT_TRUE(strut.clip.looping);
}

TEST_F(AnimationTest, AuthoredCharacterWalksFightsAndPunches) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    engine::Animator& animator = animated(assets.record<engine::AnimationLibrary>().controller("Character"));
    EXPECT_EQ(animator.current_state_name(), "Idle");
    // Speed stays at 1 for the rest of the test, which is why the fighter ends in Walking after
    // being sent back to Idle.
    animator.set_float("Speed", 1.0f);
    world.step(STEP);
    EXPECT_EQ(animator.current_state_name(), "Walking");

    // While fighting the trigger is set every frame: the punch repeats, one Sparkle_It per punch.
    for (int frame = 0; frame < 120; ++frame) {
        // 120 steps of 1/60 s make 2 s of fighting. The bounds of 2 and 3 hits leave some room for
        // the authored clip's length, but not for a hit per frame.
        animator.set_trigger("Fight");
        world.step(STEP);
    }
    EXPECT_GE(counter->Hits, 2);
    EXPECT_LE(counter->Hits, 3);
    const int punches = counter->Hits;
    // Both calls are needed: the reset stops a pending trigger from starting another punch, and
    // play cuts short the one under way.
    animator.reset_trigger("Fight");
    animator.play("Idle");
    run_for(2.0f);
    EXPECT_EQ(counter->Hits, punches) << "a stood-down fighter punches no more";
    EXPECT_EQ(animator.current_state_name(), "Walking");
}

TEST_F(AnimationTest, AuthoredStrayStrutsForward) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    engine::Animator& animator = animated(assets.record<engine::AnimationLibrary>().controller("Character"));
    animator.apply_root_motion = true;
    // Starts a quarter of the way into the clip. The object is not rotated, so walking forward
    // means moving along +z.
    animator.play("StrutWalking", 0, 0.25f);
    run_for(1.0f);
    EXPECT_GT(node->position().z, 0.5f);
    EXPECT_EQ(animator.current_state_name(), "StrutWalking");
}

TEST_F(AnimationTest, AuthoredCountdownReleasesOnceAtItsEnd) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const auto countdown = assets.record<engine::AnimationLibrary>().controller("Count_Down");
    ASSERT_NE(countdown, nullptr);
    // Read from the asset, so the timing below follows the file if the countdown is made longer or
    // shorter.
    const float length = countdown->layers[0].states[0].clip.length;
    engine::Animator& animator = animated(countdown);
    counter->Hide_On_Start = true;
    // Stops 0.05 s before the end. run_for may overshoot by up to one step, about 0.017 s, so the
    // margin still holds; the next run goes past the end.
    run_for(length - 0.05f);
    EXPECT_EQ(counter->Starts, 0);
    run_for(0.1f);
    EXPECT_EQ(counter->Starts, 1);
    EXPECT_FALSE(node->active_self()) << "Start_State hid the countdown";
    // The event handler switched the object off, so it has to be switched on again before the
    // animator can show that its finished clip stays silent.
    node->set_active(true);
    run_for(1.0f);
    EXPECT_EQ(counter->Starts, 1) << "a finished one-shot clip fires its end event once";
    EXPECT_GE(animator.normalized_time(), 1.0f);
}

} // namespace
