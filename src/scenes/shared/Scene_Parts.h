#pragma once
// Small builders shared by the scenes: interface rects, labels, templates of popups and effects.

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "scenes/shared/Scene_Data.h"

#include <string>

namespace engine {
class RectTransform;
class TextLabel;
} // namespace engine

struct Rect_Layout {
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    engine::Vec2 anchor_min{0.5f, 0.5f};
    engine::Vec2 anchor_max{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
};

/// An interface node with its rect under PARENT.
engine::Object& Add_Rect(engine::World& world, const std::string& name, engine::Object& parent,
                         const Rect_Layout& layout);

/// Gives LABEL its text, size and colour, outlined (in STYLE's outline colour) for readability on the street.
engine::TextLabel& Style_Label(engine::TextLabel& label, const std::string& text, float size, engine::Color colour,
                               const Scene_Look& style);

/// A world-space label on a new object under PARENT (null: a root), styled as Style_Label does.
engine::TextLabel& Add_World_Label(engine::World& world, const std::string& name, engine::Object* parent,
                                   const Label_Look& look, const Scene_Look& style);

/// A template of a popup label that rises by STYLE's popup_rise and removes itself after SECONDS.
engine::Object& Make_Popup_Template(engine::World& world, engine::Object& holder, const std::string& name,
                                    const Label_Look& look, float seconds, const Scene_Look& style);

/// A template of a short burst of colour (a join effect, swelling as STYLE says) that removes itself
/// after SECONDS.
engine::Object& Make_Effect_Template(engine::World& world, engine::Object& holder, const std::string& name,
                                     const Effect_Look& look, float seconds, const Scene_Look& style);
