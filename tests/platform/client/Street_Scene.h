/*
 * Fills a world with a fixed scene as soon as a StreetScene is constructed: camera, street, crowd
 * and, if asked for, the interface. Nothing is random: places, colours, builds and animation
 * phases are worked out from each object's index, so the same description gives the same scene
 * every time. The objects belong to the world, and the caller steps or draws it; the scene itself
 * keeps only a reference to the world, a pointer to the play button and a click count. The
 * button's listener writes to that count, so the scene must stay alive, at the same address, while
 * clicks can arrive.
 */
#pragma once
// A known street scene for the client's pixel tests, screenshots and benchmark: a grey street with white
// markings, pastel buildings along both sides, a crowd of characters of ten builds and colours (walking,
// idle and punching through an Animator), name labels above some of them, a glass box, and an interface
// with a title, a button, a disabled button, a slider, a switch and the joystick.

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VariableJoystick.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

// A count of 0 leaves that part out. Labels are also limited by the crowd, since only every fifth
// character can carry one: 30 characters give room for exactly the 6 asked for here.
struct StreetSceneDesc {
    int characters = 30;
    int buildings = 12;
    int labels = 6;
    bool interface = true;
};

class StreetScene {
  public:
    explicit StreetScene(engine::World& world, const StreetSceneDesc& desc = {}) : m_world(world) {
        make_camera();
        make_street(desc.buildings);
        make_crowd(desc.characters, desc.labels);
        if (desc.interface) {
            make_interface();
        }
    }

    // Stays null when the description leaves the interface out, so check it before use.
    engine::Button* play_button = nullptr;
    // Raised by the play button's listener, once for each click it reports.
    int play_clicks = 0;

  private:
    engine::MaterialLibrary& materials() { return m_world.system<engine::RenderSystem>().materials(); }
    engine::MeshLibrary& meshes() { return engine::MeshLibrary::shared(); }

    // The material is shared, not copied: objects placed with the same one all change when its
    // colour does.
    engine::MeshRenderer& place(const std::string& name, engine::MeshKind kind,
                                std::shared_ptr<engine::Material> material, engine::Vec3 position, engine::Vec3 scale) {
        engine::Object& object = m_world.create_object(name);
        object.set_local_position(position);
        object.set_local_scale(scale);
        auto& renderer = object.add_component<engine::MeshRenderer>();
        renderer.mesh = meshes().get(kind);
        renderer.material = std::move(material);
        return renderer;
    }

    void make_camera() {
        engine::Object& node = m_world.create_object("Main Camera");
        node.set_tag("MainCamera");
        // Set before look_at, which needs the position to work out the direction. From 10 up and
        // 13 back from the target, the camera looks down at about 38 degrees.
        node.set_local_position({0.0f, 10.0f, -9.0f});
        node.look_at({0.0f, 0.0f, 4.0f});
        auto& camera = node.add_component<engine::Camera>();
        camera.field_of_view = 55.0f;
        camera.clear_color = {0.62f, 0.82f, 0.97f, 1.0f};
    }

    // The widths fit together, taking the meshes as one unit across: the street ends 6 from the
    // middle, the pavement covers 6 to 11 and the first buildings 11 to 18. Boxes are raised by
    // half their height so that they stand on the ground.
    void make_street(int buildings) {
        auto street = materials().create("Street", {.color = {0.80f, 0.82f, 0.85f, 1.0f}});
        auto pavement = materials().create("Pavement", {.color = {0.90f, 0.90f, 0.92f, 1.0f}});
        auto marking = materials().create("Marking", {.color = engine::Color::white(), .emission = 0.35f});
        place("Street", engine::MeshKind::PLANE, street, {0, 0, 40}, {12, 1, 140});
        for (float side : {-1.0f, 1.0f}) {
            place("Pavement", engine::MeshKind::BOX, pavement, {side * 8.5f, 0.08f, 40}, {5, 0.16f, 140});
            place("Edge_Line", engine::MeshKind::PLANE, marking, {side * 5.4f, 0.01f, 40}, {0.2f, 1, 140});
        }
        // Dashes 2.2 long every 4.5 leave gaps of 2.3 and run from z = -10 to 111.5. They lie 0.01
        // above the street, because surfaces at the same height would flicker through each other.
        for (int i = 0; i < 28; ++i) {
            place("Dash", engine::MeshKind::PLANE, marking, {0, 0.01f, -10.0f + float(i) * 4.5f}, {0.28f, 1, 2.2f});
        }
        static constexpr std::array<uint32_t, 6> FACADES = {0xFFD3B5FF, 0xB5E3FFFF, 0xFFF1A8FF,
                                                            0xC9F2C7FF, 0xF4C6E8FF, 0xE6E6F0FF};
        // Even indices go left and odd ones right, two to a row. Heights repeat every five
        // buildings: 4.0, 7.2, 10.4, 5.6, 8.8. After 17 rows a new line starts 9 further out:
        // building 34 is row 17, so it stands at x = -23.5, back at z = -6.
        for (int i = 0; i < buildings; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const int row = i / 2;
            const float height = 4.0f + float((i * 7) % 5) * 1.6f;
            // Buildings six apart share a material: 0 and 6 both use Facade_0.
            auto facade = materials().find_or_create("Facade_" + std::to_string(i % 6),
                                                     {.color = engine::Color::from_rgba32(FACADES[size_t(i % 6)])});
            place("Building", engine::MeshKind::BOX, facade,
                  {side * (14.5f + float(row / 17) * 9.0f), height * 0.5f, -6.0f + float(row % 17) * 9.0f},
                  {7.0f, height, 7.5f});
        }
        auto glass = materials().create("Glass", {.color = {0.35f, 0.75f, 1.0f, 0.45f}, .transparent = true});
        place("Glass_Box", engine::MeshKind::BOX, glass, {3.5f, 1.0f, 3.0f}, {2.0f, 2.0f, 2.0f});
    }

    // Parses the text afresh on each call, so make_crowd calls it once and shares the result among
    // all characters. "street.json" is only a name handed to the loader; the data is the text
    // here. The state names must match STATES in make_crowd. No transitions are listed, so a
    // character stays in the state it was started in.
    std::shared_ptr<const engine::AnimatorController> controller() {
        static const char* const JSON = R"({"name": "Character",
            "parameters": [{"name": "Speed", "type": "float"}],
            "layers": [{"name": "Base", "default_state": "Idle", "states": [
                {"name": "Idle", "clip": {"name": "Idle", "length": 2.0, "looping": true}},
                {"name": "Walking", "clip": {"name": "Walk", "length": 0.8, "looping": true}},
                {"name": "Fight", "clip": {"name": "Punch", "length": 0.7, "looping": true}}]}]})";
        return std::make_shared<engine::AnimatorController>(
            engine::AnimatorController::load(engine::AssetFields(nlohmann::json::parse(JSON), "street.json", "")));
    }

    void make_crowd(int count, int labels) {
        static constexpr std::array<uint32_t, 10> SHIRTS = {0xFF3B3BFF, 0x2F80FFFF, 0xFFC21AFF, 0x22C55EFF, 0xA855F7FF,
                                                            0xFF7A1AFF, 0x14B8A6FF, 0xEC4899FF, 0x84CC16FF, 0x0EA5E9FF};
        static constexpr std::array<const char*, 10> NAMES = {"Şükrü", "Ayşe",   "İpek", "Çağla", "Öykü",
                                                              "Ilgın", "Görkem", "Ümit", "Deniz", "Barış"};
        auto skin = materials().create("Skin", {.color = {1.0f, 0.80f, 0.64f, 1.0f}});
        auto trousers = materials().create("Trousers", {.color = {0.20f, 0.24f, 0.40f, 1.0f}});
        auto shoes = materials().create("Shoes", {.color = {0.15f, 0.15f, 0.18f, 1.0f}});
        auto face = materials().create("Face", {.color = engine::Color::white()}); // the eyes' own tints show
        const auto animation = controller();
        // The index drives everything through remainders: ten kinds for colours and build, three
        // states, seven phases. A larger crowd therefore begins with the same looks as a smaller
        // one.
        for (int i = 0; i < count; ++i) {
            const int kind = i % 10;
            auto shirt = materials().find_or_create("Shirt_" + std::to_string(kind),
                                                    {.color = engine::Color::from_rgba32(SHIRTS[size_t(kind)])});
            // The jacket takes the shirt colour three further on, so it never matches the shirt
            // beneath; kind 8 wraps round to colour 1.
            auto jacket =
                materials().find_or_create("Jacket_" + std::to_string(kind),
                                           {.color = engine::Color::from_rgba32(SHIRTS[size_t((kind + 3) % 10)])});
            engine::Object& node = m_world.create_object("Character_" + std::to_string(i));
            // A big crowd packs tighter, so that most of it stands in view.
            const int columns = count > 100 ? 22 : 12;
            // Both layouts fit the street's width of 12: 12 columns at 1.0 span 11, and 22 columns
            // at 0.5 span 10.5.
            const float spacing = count > 100 ? 0.5f : 1.0f;
            const int column = i % columns;
            const int row = i / columns;
            // Rows are centred on x = 0, and odd rows shift by half a space so that characters do
            // not stand directly behind each other. In a small crowd, character 0 is at x = -5.5,
            // z = 0 and character 12, the first of row 1, at x = -5.0, z = 1.3.
            node.set_local_position(
                {(float(column) - float(columns - 1) * 0.5f) * spacing + float(row % 2) * spacing * 0.5f, 0.0f,
                 float(row) * spacing * 1.3f});
            // 37 and 360 share no factor, so the first 360 characters all face different ways.
            node.set_local_rotation(engine::Quat::euler({0.0f, float((i * 37) % 360), 0.0f}));
            auto& model = node.add_component<engine::CharacterModel>();
            engine::CharacterProportions build;
            // Four leg lengths against three widths and head sizes give each of the ten kinds its
            // own pair of remainders, hence its own build.
            build.leg_length = 0.7f + 0.03f * float(kind % 4);
            build.torso_width = 0.38f + 0.03f * float(kind % 3);
            build.head_radius = 0.13f + 0.01f * float(kind % 3);
            model.use_build(build);
            // Covers the parts that are given no material of their own below.
            model.default_material = skin;
            model.set_part_material(engine::CharacterPart::BODY, shirt);
            model.set_part_material(engine::CharacterPart::JACKET, jacket);
            model.set_part_material(engine::CharacterPart::HAT, shirt);
            model.set_part_material(engine::CharacterPart::TROUSERS, trousers);
            model.set_part_material(engine::CharacterPart::LEFT_LEG, trousers);
            model.set_part_material(engine::CharacterPart::RIGHT_LEG, trousers);
            model.set_part_material(engine::CharacterPart::LEFT_SHOE, shoes);
            model.set_part_material(engine::CharacterPart::RIGHT_SHOE, shoes);
            model.set_part_material(engine::CharacterPart::FACE, face);
            static constexpr std::array<const char*, 3> STATES = {"Walking", "Idle", "Fight"};
            // The last argument runs from 0 to 6/7, so that characters in the same state do not
            // all move in step. State and phase together repeat only after 21 characters.
            node.add_component<engine::Animator>(animation).play(STATES[size_t(i % 3)], 0, float(i % 7) / 7.0f);
            // With 6 labels, characters 0, 5, 10, 15, 20 and 25 get one; 30 would be the seventh.
            // From the eleventh label on, the names start again.
            if (i % 5 == 0 && i / 5 < labels) {
                engine::Object& tag = m_world.create_object("Name", &node);
                // A child of the character and not of a canvas, so it follows the character, and
                // its size of 0.45 is on the scene's scale, unlike the interface's 56 to 86.
                tag.set_local_position({0.0f, 2.0f, 0.0f});
                auto& label = tag.add_component<engine::TextLabel>();
                label.text = NAMES[size_t((i / 5) % 10)];
                label.font_size = 0.45f;
                label.outline = true;
                label.outline_color = {0.1f, 0.1f, 0.15f, 1.0f};
            }
        }
    }

    // Both anchors sit on one point, so the size given is the full size and does not stretch with
    // the parent. The position is measured from that point, with y upwards: the title's -170 lies
    // below the top edge.
    engine::Object& element(const std::string& name, engine::Object& parent, engine::Vec2 position, engine::Vec2 size,
                            engine::Vec2 anchor) {
        engine::Object& node = m_world.create_object(name, &parent);
        auto& rect = node.add_component<engine::RectTransform>();
        rect.anchor_min = anchor;
        rect.anchor_max = anchor;
        rect.anchored_position = position;
        rect.size_delta = size;
        return node;
    }

    engine::TextLabel& text(engine::Object& node, const std::string& value, float size, engine::Color color) {
        auto& label = node.add_component<engine::TextLabel>();
        label.text = value;
        label.font_size = size;
        label.color = color;
        return label;
    }

    void make_interface() {
        engine::Object& canvas_node = m_world.create_object("Canvas");
        canvas_node.add_component<engine::Canvas>();
        engine::Object& title = element("Title", canvas_node, {0, -170}, {1000, 220}, {0.5f, 1.0f});
        auto& title_label = text(title, "KALABALIK<br>Şehrin En Büyük Çetesi", 86, engine::Color::white());
        title_label.outline = true;
        title_label.outline_color = {0.85f, 0.25f, 0.1f, 1.0f};

        // Anchored to the bottom edge, this button covers heights 485 to 635 and the shop button
        // 330 to 450. Keep such gaps in mind when changing a size or position.
        engine::Object& play = element("Play_Button", canvas_node, {0, 560}, {560, 150}, {0.5f, 0.0f});
        auto& play_image = play.add_component<engine::Image>();
        play_image.picture = "rounded";
        play_image.color = {0.20f, 0.78f, 0.35f, 1.0f};
        play_button = &play.add_component<engine::Button>();
        // Captures this, which ties the listener to the scene object's lifetime.
        play_button->add_listener([this] { ++play_clicks; });
        text(element("Label", play, {0, 0}, {560, 150}, {0.5f, 0.5f}), "OYNA", 72, engine::Color::white());

        engine::Object& shop = element("Shop_Button", canvas_node, {0, 390}, {460, 120}, {0.5f, 0.0f});
        auto& shop_image = shop.add_component<engine::Image>();
        shop_image.picture = "rounded";
        shop_image.color = {0.25f, 0.55f, 1.0f, 1.0f};
        // Stays in the scene to show the disabled look; it gets no listener.
        shop.add_component<engine::Button>().interactable = false;
        text(element("Label", shop, {0, 0}, {460, 120}, {0.5f, 0.5f}), "Mağaza 250", 56, engine::Color::white());

        engine::Object& volume = element("Volume", canvas_node, {-150, 260}, {520, 70}, {0.5f, 0.0f});
        volume.add_component<engine::Slider>().set_value_without_notify(0.65f);
        engine::Object& sound = element("Sound", canvas_node, {300, 260}, {160, 80}, {0.5f, 0.0f});
        sound.add_component<engine::Toggle>().set_is_on_without_notify(true);

        engine::Object& area = element("Variable_Joystick", canvas_node, {0, 0}, {1080, 700}, {0.5f, 0.0f});
        // Puts the pivot on the area's bottom edge, so that position 0 rests it on the canvas's
        // bottom. With a pivot in the middle, 350 of its 700 units would hang below the screen.
        area.get_component<engine::RectTransform>()->pivot = {0.5f, 0.0f};
        auto& joystick = area.add_component<engine::VariableJoystick>();
        joystick.joystick_type = engine::JoystickType::FIXED;
        engine::Object& ring = element("Background", area, {-330, -130}, {260, 260}, {0.5f, 0.5f});
        // The handle is a child of the ring, so its offset of {40, 30} is measured from the ring's
        // centre, 50 units away.
        engine::Object& knob = element("Handle", ring, {40, 30}, {110, 110}, {0.5f, 0.5f});
        joystick.background = ring.get_component<engine::RectTransform>();
        joystick.handle = knob.get_component<engine::RectTransform>();
    }

    engine::World& m_world;
};
