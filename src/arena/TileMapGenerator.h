#pragma once
// Lays out the round's city block when it is created: copies of its templates on a grid of columns i
// (along x) and rows j (along z), in five passes.
//
// Order at creation: `Create_Quad_Tile_Map` (schedules "Set_Rot" after 3 s, then the building pass,
// road passes A and B and the crossroads pass), then `Create_Corner_Road`. Which cells get a piece is
// fixed by exclusion sets and the run counter `_temp_val`; only the bounds and spacings are authored.
// Every piece is a copy of its template with the template's own pose, then moved (and turned, where the
// pass says so) and filed by `Set_Tile_Info`: buildings under this node, road pieces under the scene
// objects "Roads", "Cross_Roads" and "Corner_Roads", each renamed "i, j". Three seconds later `Set_Rot`
// turns the storeys of the buildings of columns 1, 5, 9, … to face the other way. The map is built once
// and never changes otherwise. Missing templates skip their pass without a word (the scene builder
// checks its templates). Positions are world units; y is up.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

#include <vector>

class TileMapGenerator : public engine::ComponentBase<TileMapGenerator> {
  public:
    ENGINE_COMPONENT(TileMapGenerator)

    engine::Ref<engine::Object> _building;                       ///< template tagged "Building"
    engine::Ref<engine::Object> _road;                           ///< template tagged "Road"
    engine::Ref<engine::Object> _tile_sprite;                    ///< authored, unused
    engine::Ref<engine::Object> _cross_road;                     ///< template tagged "Cross_Road"
    int _map_width = 0, _map_height = 0;                         ///< last column and row of the building pass
    int _map_width_2 = 0, _map_width_3 = 0, _map_width_4 = 0;    ///< last column: road A, road B, crossroads
    int _map_height_2 = 0, _map_height_3 = 0, _map_height_4 = 0; ///< last row: road A, road B, crossroads
    float _tile_offset = 1.0f;                                   ///< building spacing along z
    float _tile_offset_x = 12.0f;                                ///< building spacing along x
    float _road_offset_x = 12.0f, _road_offset_x_2 = 12.0f, _road_offset_x_3 = 12.0f; ///< column spacings
    float _road_offset_z = 8.0f, _road_offset_z_2 = 8.0f, _road_offset_z_3 = 8.0f;    ///< z shifts
    int _temp_val = 0; ///< the building pass's run counter
    int corner_Width = 0, corner_Height = 0;
    float corner_Offset_X = 8.0f, corner_Offset_Z = 8.0f; ///< authored, unused
    engine::Ref<engine::Object> corner_Road;              ///< template tagged "Corner_Road"
    std::vector<engine::Ref<engine::Object>> Rot_Obj;     ///< buildings to turn about

    void awake() override;
    /// Schedules "Set_Rot" after 3 s, then the building pass, road passes A and B and the crossroads pass.
    void Create_Quad_Tile_Map();
    /// The corner pass.
    void Create_Corner_Road();
    /// Files GO under its collector (by tag) keeping its world pose, and names it "X, Z".
    void Set_Tile_Info(engine::Object& GO, int x, int z);
    /// Gives the direct children of every building in `Rot_Obj` the world rotation identity.
    void Set_Rot();
    ENGINE_OPERATIONS(TileMapGenerator, Create_Quad_Tile_Map, Create_Corner_Road, Set_Rot)

  private:
    void Building_Pass();
    void Road_Pass_A();
    void Road_Pass_B();
    void Cross_Road_Pass();
    /// A copy of TEMPLATE at POSITION, keeping the template's rotation; null without a template.
    engine::Object* Place(const engine::Ref<engine::Object>& piece_template, engine::Vec3 position);
};
