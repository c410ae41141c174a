#include "arena/HideObjects.h"

#include "platform/core/World.h"

#include <cmath>
#include <utility>

namespace {

// Packs the index into the upper 32 bits and the generation into the lower ones: index 2 with
// generation 3 gives 0x200000003. Handles that share an index but differ in generation therefore
// get different keys.
uint64_t Key_Of(const engine::Collider& collider) {
    const engine::Handle handle = collider.handle();
    return (static_cast<uint64_t>(handle.index) << 32) | handle.generation;
}

// Every layer but the one that rays ignore.

} // namespace

// The initialiser list saves the old material before the body overwrites it; the other way round,
// the fade material would be saved as the object's own.
HideObjects::HiddenOb::HiddenOb(int TicksToShow, engine::MeshRenderer& renderer_in,
                                std::shared_ptr<engine::Material> mat)
    : renderer(renderer_in), m_TicksToShow(TicksToShow), m_oldMat(renderer_in.material) {
    renderer_in.material = std::move(mat);
}

bool HideObjects::HiddenOb::AddTick() {
    engine::MeshRenderer* shown = renderer.get();
    if (shown == nullptr) {
        return true; // nothing left to give the material back to
    }
    --m_TicksToShow;
    // A count of 10 returns false for nine ticks and gives the material back on the tenth.
    if (m_TicksToShow > 0) {
        return false;
    }
    shown->material = m_oldMat;
    return true;
}

void HideObjects::awake() {
    m_cam = get_component<engine::Camera>();
    start_routine(ShowObjects());
}

void HideObjects::late_update() {
    const engine::Object* followed = target.get();
    if (followed == nullptr || !m_cam) {
        return;
    }
    // Must come before Scan, which reads the points and the ray length set here.
    UpdateClipPoints(object().rotation(), object().position());
    Scan(*followed);
}

void HideObjects::UpdateClipPoints(engine::Quat rot, engine::Vec3 pos) {
    const engine::Camera* camera = m_cam.get();
    if (camera == nullptr) {
        return;
    }
    const float n = camera->near_plane;
    // The quotient is taken as radians as it stands: the corners are authored against this formula.
    const float x = n * std::tan(camera->field_of_view / vl);
    const float y = x / camera->aspect();
    m_ClipPoints[0] = pos + rot.rotate(engine::Vec3{-x, y, n});
    m_ClipPoints[1] = pos + rot.rotate(engine::Vec3{x, y, n});
    m_ClipPoints[2] = pos + rot.rotate(engine::Vec3{-x, -y, n});
    m_ClipPoints[3] = pos + rot.rotate(engine::Vec3{x, -y, n});
    m_ClipPoints[4] = pos - object().forward();
    if (const engine::Object* followed = target.get()) {
        // Measured to the point behind the camera, so m_ClipPoints[4] must be set first. Scan uses
        // this one length for all five rays.
        ds = engine::distance(m_ClipPoints[4], followed->position() + offset);
    }
}

void HideObjects::Scan(const engine::Object& followed) {
    const engine::PhysicsWorld& physics = world().system<engine::PhysicsWorld>();
    const engine::Vec3 origin = followed.position() + offset;
    for (size_t i = 0; i < m_ClipPoints.size(); ++i) {
        m_rays[i] = {origin, m_ClipPoints[i] - origin, ds};
    }
    // One batch: fading writes materials only, so every ray sees what it would have seen cast after the
    // fades of the rays before it.
    physics.raycast_each(m_rays, Occlusion_Layers, true, m_hits);
    for (const std::vector<engine::RaycastHit>& hits : m_hits) {
        for (const engine::RaycastHit& hit : hits) {
            if (hit.collider != nullptr && hit.collider->object().compare_tag("HideObject")) {
                Hide(*hit.collider);
            }
        }
    }
}

void HideObjects::Hide(engine::Collider& collider) {
    const uint64_t key = Key_Of(collider);
    if (auto found = Hidden.find(key); found != Hidden.end()) {
        found->second.ResetTicks(TICKS_TO_SHOW); // already faded: its saved material stays its own
        return;
    }
    engine::MeshRenderer* renderer = collider.object().get_component<engine::MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    Hidden.emplace(key, HiddenOb(TICKS_TO_SHOW, *renderer, Fade));
}

engine::Routine HideObjects::ShowObjects() {
    while (true) {
        co_await engine::wait_seconds(TICK_SECONDS);
        Tick();
    }
}

void HideObjects::Tick() {
    // Erasing an entry here would invalidate the iterator the loop stands on, so finished keys are
    // collected first and erased afterwards.
    for (auto& [key, hidden] : Hidden) {
        if (hidden.AddTick()) {
            m_Remove.push_back(key);
        }
    }
    // Everything runs on the main thread, so the map cannot change under this loop: no lock is needed.
    for (const uint64_t key : m_Remove) {
        Hidden.erase(key);
    }
    m_Remove.clear();
}
