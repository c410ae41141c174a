// Opening the client: failures that name what failed, and a headless world that never touches GL.

#include "Project_Font.h"
#include "Street_Scene.h"
#include "platform/base/Environment.h"
#include "platform/client/Client.h"
#include "platform/client/internal/Gl.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

/// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedVariable {
  public:
    // m_name and m_old are initialised before the body runs, so the old value is read before the
    // variable changes. A null value removes the variable, which is not the same as setting it to
    // an empty text.
    ScopedVariable(const char* name, const char* value) : m_name(name), m_old(engine::environment_variable(name)) {
        value != nullptr ? engine::set_environment_variable(m_name, value) : engine::unset_environment_variable(m_name);
    }
    ~ScopedVariable() {
        // An empty m_old means the variable did not exist, so it is removed again instead of being
        // left behind as an empty one.
        m_old ? engine::set_environment_variable(m_name, *m_old) : engine::unset_environment_variable(m_name);
    }
    // A copy would put the old value back a second time, possibly over a change made in between.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_old;
};

TEST(ClientSetup, HeadlessWorldStepsWithoutEverMakingAContext) {
    // The count belongs to the whole process and other tests may have raised it, so only the
    // difference matters.
    const int before = engine::Client::context_creations();
    engine::World world;
    StreetScene scene(world);
    for (int i = 0; i < 30; ++i) {
        world.step_fixed();
    }
    // The lookup that may return null is used here because system<Client>() hands back a reference
    // even in a fresh world, so asking that way would bring in the very client that must be
    // absent.
    EXPECT_EQ(world.find_system<engine::Client>(), nullptr);
    EXPECT_EQ(engine::Client::context_creations(), before);
}

TEST(ClientSetup, WindowWithoutADisplaySaysSoAndLeavesNothingOpen) {
    // SDL finds an X11 or a Wayland display through these two variables, so both have to go. The
    // objects are named so that they last until the end of the test; a temporary would restore its
    // variable at once.
    const ScopedVariable x11("DISPLAY", nullptr);
    const ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    const int before = engine::Client::context_creations();
    engine::World world;
    engine::Client& client = world.system<engine::Client>();
    const engine::ClientResult result = client.open({.offscreen = false, .font = project_font()});
    EXPECT_EQ(result.failure, engine::ClientFailure::NO_DISPLAY);
    EXPECT_FALSE(client.is_open());
    EXPECT_EQ(engine::Client::context_creations(), before);
}

TEST(ClientSetup, ContextThatCannotBeMadeNamesTheVersionAndLeavesNothingOpen) {
    engine::World world;
    engine::Client& client = world.system<engine::Client>();
    // Only the version is out of reach: the font is the real one, so it cannot be the cause. Major
    // version 9 with the minor version left alone reads as "9.0" in the reason.
    const engine::ClientResult result = client.open({.offscreen = true, .gl_major_version = 9, .font = project_font()});
    EXPECT_EQ(result.failure, engine::ClientFailure::CONTEXT);
    EXPECT_NE(result.reason.find("OpenGL ES 9.0"), std::string::npos) << result.reason;
    EXPECT_FALSE(client.is_open());
    world.step_fixed(); // a closed client draws nothing and does not fail
    // The same client opens fine afterwards.
    EXPECT_TRUE(client.open({.offscreen = true, .width = 64, .height = 64, .font = project_font()}).ok());
}

TEST(ClientSetup, AFontThatIsNotAFontIsAFontFailureAndLeavesNothingOpen) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The byte counts in the messages come from the inputs: the PNG case is an 8-byte signature
    // and 64 zero bytes, 72 in all. The zeros count because the text is a std::string, not a C
    // string.
    const Case cases[] = {
        {"no bytes (the game forgot to read it)", "", "no font was given"},
        {"a few bytes", "ttf", "the font's 3 bytes are not a TrueType font"},
        {"a text file", std::string(4096, 'x'), "the font's 4096 bytes are not a TrueType font"},
        {"a PNG picture", "\x89PNG\r\n\x1a\n" + std::string(64, '\0'), "the font's 72 bytes are not a TrueType font"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the successful opening at the end of one from helping
        // the next.
        engine::World world;
        engine::Client& client = world.system<engine::Client>();
        const engine::ClientResult result = client.open({.offscreen = true, .font = c.bytes});
        EXPECT_EQ(result.failure, engine::ClientFailure::FONT) << c.what;
        EXPECT_EQ(result.reason, c.error) << c.what;
        EXPECT_FALSE(client.is_open()) << c.what;
        // The shipped font opens the same client afterwards.
        EXPECT_TRUE(client.open({.offscreen = true, .width = 64, .height = 64, .font = project_font()}).ok()) << c.what;
    }
}

TEST(ClientSetup, ShaderThatDoesNotCompileNamesTheShaderAndTheReason) {
    engine::World world;
    engine::Client& client = world.system<engine::Client>();
    // Compiling a shader needs a current GL context, which the open client provides.
    ASSERT_TRUE(client.open({.offscreen = true, .width = 64, .height = 64, .font = project_font()}).ok());
    const char* vertex = "#version 300 es\nvoid main() { gl_Position = undefined_thing; }\n";
    const char* fragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1); }\n";
    // Starts at a value other than 0, so that the 0 checked below must have been written by
    // make_program.
    GLuint program = 1;
    const engine::ClientResult made = engine::client_internal::make_program("outline", vertex, fragment, program);
    EXPECT_EQ(made.failure, engine::ClientFailure::SHADER);
    EXPECT_EQ(program, 0u);
    EXPECT_NE(made.reason.find("the outline vertex shader does not compile"), std::string::npos) << made.reason;
    EXPECT_NE(made.reason.find("undefined_thing"), std::string::npos) << made.reason;
}

} // namespace
