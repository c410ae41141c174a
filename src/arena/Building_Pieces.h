#pragma once
// The meshes of the city block, made in code: the storey pieces that buildings stack (ground floors,
// two kinds of middle storey, roofs) and the street pieces the tile map lays (straight road, crossroads,
// corner).
//
// Every piece is one mesh coloured per vertex, so all copies of a piece share one mesh and one white
// material and the client draws them in one instanced batch: the whole block costs one draw per piece
// kind, whatever the number of buildings. A storey stands on its origin (y from 0 up), centred on its
// footprint, its front (door, shop window) facing +x; a turn of 180° about the vertical keeps its
// footprint, so the tile map's turning-about never moves a wall. Street pieces lie flat on y = 0 and
// are centred on their origin: a straight piece runs along x. Pure: nothing here touches a scene.

#include "platform/render/Color.h"
#include "platform/render/Mesh.h"

#include <string>

/// The colours and footprint of one building style (a varied variant, wood, brick or thin).
struct Storey_Style {
    engine::Color wall, trim, glass, frame, door, accent;
    float width = 5.6f; ///< along x, the axis the front faces
    float depth = 5.6f; ///< along z
};

/// What every storey of the block shares: the storey heights (from the stacking points) and the cell
/// each building stands on, paved around its ground floor.
struct Storey_Frame {
    float ground_height = 3.4f;
    float middle_height = 3.0f;
    float cell_x = 6.0f, cell_z = 6.0f;
    engine::Color pavement;
};

/// The four piece kinds of a building, in the order the building arrays hold them.
enum class Storey_Kind { GROUND, MIDDLE_1, MIDDLE_2, ROOF };

/// The colours of the street pieces.
struct Street_Look {
    engine::Color asphalt, marking, pavement;
    float width = 12.0f; ///< of a street, kerb to kerb
};

/// The storey of KIND for style STYLE_INDEX (0 to 2 varied, 3 wood, 4 brick, 5 thin); for a roof,
/// STYLE_INDEX picks the shape (0 to 4 shared, 5 the thin style's) and STYLE gives its colours and footprint.
engine::Mesh Make_Storey_Mesh(std::string name, Storey_Kind kind, int style_index, const Storey_Style& style,
                              const Storey_Frame& frame);
/// A straight road piece LENGTH long (along x) and the street's width across.
engine::Mesh Make_Road_Mesh(std::string name, float length, const Street_Look& look);
/// A crossroads: a square of the street's width with a zebra crossing on each side.
engine::Mesh Make_Cross_Road_Mesh(std::string name, const Street_Look& look);
/// A tree for the green beyond the walls: a trunk and a canopy of two tiers, about HEIGHT tall.
engine::Mesh Make_Tree_Mesh(std::string name, float height, engine::Color trunk, engine::Color leaves);
/// A corner where two streets turn: a square of the street's width whose outer corner (+x, +z) is paved
/// round.
engine::Mesh Make_Corner_Road_Mesh(std::string name, const Street_Look& look);
