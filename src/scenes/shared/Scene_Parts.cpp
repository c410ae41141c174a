/*
 * Builds the pieces that scenes share: interface nodes, styled text labels, and templates of
 * popups and effects. Every builder creates its object in the given world, fills in components
 * from a layout or look, and returns a reference for further changes. Text goes through
 * Style_Label in both the world labels and the popups, so they share one outline colour. The two
 * template builders pair an Effect_Pop with a Text_Destroyer on the same seconds, so the movement
 * and the removal end together.
 */
#include "scenes/shared/Scene_Parts.h"

#include "platform/core/World.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "round/Effect_Pop.h"
#include "round/Text_Destroyer.h"

// The layer is set on the node itself rather than left to the parent, and the rect is copied field
// by field from the layout.
engine::Object& Add_Rect(engine::World& world, const std::string& name, engine::Object& parent,
                         const Rect_Layout& layout) {
    engine::Object& node = world.create_object(name, &parent);
    node.layer = engine::LAYER_UI;
    auto& rect = node.add_component<engine::RectTransform>();
    rect.anchored_position = layout.position;
    rect.size_delta = layout.size;
    rect.anchor_min = layout.anchor_min;
    rect.anchor_max = layout.anchor_max;
    rect.pivot = layout.pivot;
    return node;
}

// The outline is switched on for every label; a Label_Look chooses words, size and colour but not
// the outline. The same label comes back, so calls can be chained.
engine::TextLabel& Style_Label(engine::TextLabel& label, const std::string& text, float size, engine::Color colour,
                               const Scene_Look& style) {
    label.text = text;
    label.font_size = size;
    label.color = colour;
    label.outline = true;
    label.outline_color = style.label_outline_colour;
    return label;
}

engine::TextLabel& Add_World_Label(engine::World& world, const std::string& name, engine::Object* parent,
                                   const Label_Look& look, const Scene_Look& style) {
    engine::Object& node = world.create_object(name, parent);
    node.set_local_position(look.offset);
    return Style_Label(node.add_component<engine::TextLabel>(), look.text, look.size, look.colour, style);
}

// The look's offset is not applied here, so whoever places the popup has to add it.
engine::Object& Make_Popup_Template(engine::World& world, engine::Object& holder, const std::string& name,
                                    const Label_Look& look, float seconds, const Scene_Look& style) {
    engine::Object& popup = world.create_template(name, &holder);
    Style_Label(popup.add_component<engine::TextLabel>(), look.text, look.size, look.colour, style);
    auto& pop = popup.add_component<Effect_Pop>();
    pop.rise = style.popup_rise;
    pop.seconds = seconds;
    popup.add_component<Text_Destroyer>().Destroy_Time = seconds;
    return popup;
}

engine::Object& Make_Effect_Template(engine::World& world, engine::Object& holder, const std::string& name,
                                     const Effect_Look& look, float seconds, const Scene_Look& style) {
    engine::Object& effect = world.create_template(name, &holder);
    // Width and depth are the look's size and height is a fraction of it: size 2 with flatness
    // 0.25 gives a flattened sphere 2 wide and 0.5 high.
    effect.set_local_scale({look.size, look.size * style.effect_flatness, look.size});
    auto& renderer = effect.add_component<engine::MeshRenderer>();
    renderer.mesh = engine::MeshLibrary::shared().get(engine::MeshKind::SPHERE);
    engine::Color colour = look.colour;
    // The style's opacity replaces the look's own alpha, so an alpha authored in the effect's
    // colour has no influence.
    colour.a = style.effect_opacity;
    // The material is looked up by the template's name, so effects that need different colours
    // need different names.
    renderer.material = world.system<engine::RenderSystem>().materials().find_or_create(
        "Effect/" + name,
        engine::MaterialDesc{.color = colour, .transparent = true, .emission = style.effect_emission});
    auto& pop = effect.add_component<Effect_Pop>();
    // An effect swells in place: the rise is zeroed and the growth set, the reverse of what a
    // popup sets.
    pop.rise = 0.0f;
    pop.grow = style.effect_grow;
    pop.seconds = seconds;
    effect.add_component<Text_Destroyer>().Destroy_Time = seconds;
    return effect;
}
