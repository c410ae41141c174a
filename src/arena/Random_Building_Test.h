#pragma once
// Assembles a building from storey pieces when it is created: a ground floor, one or two middle storeys
// and a roof, in one of four styles (1 varied, 2 wood, 3 brick, 4 thin).
//
// The creation step draws the style (1 to 4) and the height (normal or high), then builds. Wood, brick
// and thin buildings are rationed by the stored counters "Wood_Build", "Brick_Build" and "Thin_Build",
// which count every building of the style ever made on the device and are never reset: a style whose
// counter is past its limit (9; the thin style's normal building 3) spawns nothing, and the creation step
// runs again from a new style and height. The varied style is never rationed, so the re-draws end. Each
// piece is a copy of its template at a stacking point's world position, turned yaw 180°, as a child of
// this node. The piece arrays are indexed by style variant: 0 to 2 varied, 3 wood, 4 brick, 5 thin; the
// roofs 0 to 4 are shared, 5 is the thin style's. A template with fewer than six pieces per array or four
// points builds nothing (one warning): the scene builder refuses such a template before.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

#include <vector>

// Production code despite its name: every building of the arena is one of these (the name is the game's own).
class Random_Building_Test : public engine::ComponentBase<Random_Building_Test> {
  public:
    ENGINE_COMPONENT(Random_Building_Test)

    static constexpr int PIECES_PER_ARRAY = 6; ///< the fewest pieces each array must hold
    static constexpr int POINT_COUNT = 4;      ///< the fewest stacking points

    std::vector<engine::Ref<engine::Object>> Buildings_0; ///< ground floors
    std::vector<engine::Ref<engine::Object>> Buildings_1; ///< middle storeys, first kind
    std::vector<engine::Ref<engine::Object>> Buildings_2; ///< middle storeys, second kind
    std::vector<engine::Ref<engine::Object>> Buildings_3; ///< roofs
    int Random_Val = 0;                                   ///< the varied style's variant, 0 to 2
    int Random_Val_Build_Type = 0;                        ///< 1 varied, 2 wood, 3 brick, 4 thin
    std::vector<engine::Ref<engine::Object>> Points;      ///< stacking points from the ground up

    /// The creation step: draws style and height and builds, drawing again while a ration refuses.
    void awake() override;
    /// A normal building of the drawn style: ground floor, a middle storey, roof. False (nothing spawned)
    /// when the style's ration is used up.
    bool Build_It();
    /// A high building: ground floor, two middle storeys (in a drawn order), roof. False as above.
    bool Build_It_High();
    /// A copy of BUILDING at POS's world position, turned yaw 180°, under this node.
    void Spawn_It(const engine::Object& Building, const engine::Object& Pos);

  private:
    [[nodiscard]] bool Complete() const;
    /// The ration of the drawn style: true when it allows one more (always for the varied style).
    [[nodiscard]] bool Ration_Allows(bool high) const;
    void Count_Built();
    /// A middle piece of variant K, of either kind.
    const engine::Object* Middle_Piece(int k);
    void Spawn(const engine::Ref<engine::Object>& piece, size_t point);
};
