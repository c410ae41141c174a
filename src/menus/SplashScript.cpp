/*
 * Starts the timed scene change first, then the loading music if there is a sound manager, so the
 * splash moves on without one too.
 */
#include "menus/SplashScript.h"

#include "audio/SoundManager.h"
#include "platform/core/World.h"

void SplashScript::awake() {
    start_routine(Load_Routine());
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->Play_Internal(GameSound::Loading_Bg, 1.0f, 1.0f, PlayMode::Simple, nullptr, {}, nullptr);
    }
}

engine::Routine SplashScript::Load_Routine() {
    while (true) {
        co_await engine::wait_seconds(LOAD_SECONDS);
        world().request_scene(Scene_Name);
    }
}
