#pragma once
// Fades the scenery that stands between the camera and the player's leader, and brings it back about a
// second after it stops blocking the view.
//
// Each frame after all movement five rays run from just above the leader towards the four corners of
// the camera's near plane and a point one unit behind the camera, all of the same length. A collider
// tagged "HideObject" that any ray meets has its object's renderer given the shared `Fade` material at
// once (its own material is kept aside) and a count of 10 ticks; every hit resets the count. A tick
// routine, every 0.1 s, counts each faded object down and gives it back its own material when the count
// runs out (0.9 to 1.0 s after the last hit). One shared fade material serves every faded building, so
// fading costs no material per building. Without a target nothing new fades; faded objects still come
// back. Objects still faded when the component is removed keep the fade material.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class HideObjects : public engine::ComponentBase<HideObjects> {
  public:
    ENGINE_COMPONENT(HideObjects)
    ENGINE_ROUTINES(HideObjects, ShowObjects)

    /// One faded object: its renderer, the material it had, and the ticks before it shows again.
    class HiddenOb {
      public:
        /// Saves RENDERER's current material and gives it MAT.
        HiddenOb(int TicksToShow, engine::MeshRenderer& renderer, std::shared_ptr<engine::Material> mat);
        void ResetTicks(int value) { m_TicksToShow = value; }
        /// Counts one tick down; true once the object has its own material again (or its renderer is gone).
        bool AddTick();
        [[nodiscard]] int Ticks_To_Show() const { return m_TicksToShow; }
        [[nodiscard]] const std::shared_ptr<engine::Material>& Old_Material() const { return m_oldMat; }

        engine::Ref<engine::MeshRenderer> renderer;

      private:
        int m_TicksToShow = 0;
        std::shared_ptr<engine::Material> m_oldMat;
    };

    static constexpr int TICKS_TO_SHOW = 10;
    static constexpr double TICK_SECONDS = 0.1;

    std::shared_ptr<engine::Material> Fade;   ///< the see-through material of a blocking object (shared)
    std::shared_ptr<engine::Material> Opaque; ///< authored, unused
    engine::Ref<engine::Object> target;       ///< the player's leader
    float vl = 2.24f;                         ///< divisor of the field of view in the corner computation
    float ds = 0.0f;                          ///< length of the occlusion rays, recomputed every frame
    /// The faded objects, one per collider, keyed by the collider's handle.
    std::map<uint64_t, HiddenOb> Hidden;
    engine::Vec3 offset{0.0f, 1.0f, 0.0f}; ///< ray start relative to the leader
    /// Layers the occlusion rays look at. Only "HideObject" scenery is acted on, so a scene whose scenery
    /// stands on known layers names them, and the rays skip the thousands of crowd colliders.
    uint32_t Occlusion_Layers = engine::ALL_LAYERS & ~(1u << engine::LAYER_IGNORE_RAYCAST);

    void awake() override;
    void late_update() override;
    /// Rebuilds the near-plane corners, the point behind the camera and `ds` for a camera at POS turned ROT.
    void UpdateClipPoints(engine::Quat rot, engine::Vec3 pos);
    [[nodiscard]] const std::array<engine::Vec3, 5>& Clip_Points() const { return m_ClipPoints; }
    /// The tick routine: every 0.1 s, counts the faded objects down and drops those shown again.
    engine::Routine ShowObjects();

  private:
    void Scan(const engine::Object& followed);
    void Hide(engine::Collider& collider);
    void Tick();

    engine::Ref<engine::Camera> m_cam;
    std::array<engine::Vec3, 5> m_ClipPoints{};
    std::vector<uint64_t> m_Remove;
    std::array<engine::Ray, 5> m_rays{};                 // scratch: the rays of a scan
    std::vector<std::vector<engine::RaycastHit>> m_hits; // scratch: their hits
};
