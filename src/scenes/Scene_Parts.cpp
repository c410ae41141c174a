/*
 * Shared building blocks for the scenes: a UI rectangle, a styled text label, a label in the
 * world, and two templates for short effects. The two template builders both attach an Effect_Pop
 * and a Text_Destroyer and feed them the same number of seconds. Nothing is kept between calls;
 * each builder hands back a reference to what it made or styled.
 */
#include "scenes/Scene_Parts.h"

#include "platform/core/World.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "round/Text_Destroyer.h"
#include "scenes/Effect_Pop.h"

engine::Object& Add_Rect(engine::World& world, const std::string& name, engine::Object& parent, const Rect_Layout& layout) {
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

engine::TextLabel& Style_Label(engine::TextLabel& label, const std::string& text, float size, engine::Color colour) {
    label.text = text;
    label.font_size = size;
    label.color = colour;
    label.outline = true;
    label.outline_color = {0.1f, 0.1f, 0.12f, 1.0f};
    return label;
}

engine::TextLabel& Add_World_Label(engine::World& world, const std::string& name, engine::Object* parent,
                                   const std::string& text, float size, engine::Color colour) {
    return Style_Label(world.create_object(name, parent).add_component<engine::TextLabel>(), text, size, colour);
}

engine::Object& Make_Popup_Template(engine::World& world, engine::Object& holder, const std::string& name,
                                    const std::string& text, float size, engine::Color colour, float seconds) {
    engine::Object& popup = world.create_template(name, &holder);
    Style_Label(popup.add_component<engine::TextLabel>(), text, size, colour);
    auto& pop = popup.add_component<Effect_Pop>();
    pop.rise = 2.0f;
    pop.seconds = seconds;
    // Must stay equal to pop.seconds above, so that the popup's animation and its Destroy_Time run
    // for the same span.
    popup.add_component<Text_Destroyer>().Destroy_Time = seconds;
    return popup;
}

engine::Object& Make_Effect_Template(engine::World& world, engine::Object& holder, const std::string& name,
                                     engine::Color colour, float size, float seconds) {
    engine::Object& effect = world.create_template(name, &holder);
    // Flattened to a quarter of its width: a size of 2 gives the scale (2, 0.5, 2).
    effect.set_local_scale({size, size * 0.25f, size});
    auto& renderer = effect.add_component<engine::MeshRenderer>();
    renderer.mesh = engine::MeshLibrary::shared().get(engine::MeshKind::SPHERE);
    // colour is this function's own copy, so the caller's value keeps its alpha, and the alpha
    // passed in has no effect on the material.
    colour.a = 0.55f;
    // The template's name is part of the material's key, so effects of different colours need
    // different names.
    renderer.material = world.system<engine::RenderSystem>().materials().find_or_create(
        "Effect/" + name, engine::MaterialDesc{.color = colour, .transparent = true, .emission = 0.6f});
    auto& pop = effect.add_component<Effect_Pop>();
    pop.rise = 0.0f;
    pop.grow = 2.5f;
    pop.seconds = seconds;
    effect.add_component<Text_Destroyer>().Destroy_Time = seconds;
    return effect;
}
