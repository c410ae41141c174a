#pragma once
// A small wardrobe in a menu: ten wardrobes of three variants per category made in code (red, green,
// blue; prices 0, 150 and level 10), bound to materials of this world, under a root holding them, with
// helpers that build a category tile and read it as a player sees it.

#include "menus/Menu_Fixture.h"
#include "menus/Monetary_System_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "shop/Accesories_System.h"
#include "shop/Character_Class.h"
#include "shop/Clothes_Manager.h"

class WardrobeFixture : public MenuFixture {
  protected:
    static constexpr Color32 RED{230, 30, 30, 255}, GREEN{30, 200, 60, 255}, BLUE{30, 60, 230, 255};

    Shop_System_Class& shop = assets.record<Shop_System_Class>();
    Monetary_System_Class wallet;
    Character_Classes wardrobes = make_wardrobes();
    engine::Object& root = make_root();

    Character_Class& selected() { return wardrobes.Characters[0]; }

    /// A tile for variant I of TYPE under ROW (tiles must be made in order: the place is the variant).
    Clothes_Manager& tile(engine::Object& row, Clothes_Type type, float x) {
        engine::Object& node = element("Tile", &row, {x, 0}, {200, 360});
        element("Background", &node);
        for (const char* name : {"Select_Button", "Selected_Marker", "Locked_Button", "Buy_Button"}) {
            engine::Object& button = element(name, &node, {0, -120}, {180, 90});
            button.add_component<engine::Image>();
            button.add_component<engine::Button>();
            label("Text", &button);
        }
        engine::Object& holder = element("Icon_Holder", &node, {0, 80}, {180, 180});
        element("Icon", &holder).add_component<engine::Image>().raycast_target = false;
        auto& manager = node.add_component<Clothes_Manager>();
        manager.monetary_System_Class = &wallet;
        manager.shop_System_Class = &shop;
        manager.CT = type;
        return manager;
    }
    /// The tile's child that shows (1 to 4), or 0 when none does.
    static size_t shown(const Clothes_Manager& manager) {
        for (size_t child = 1; child <= 4; ++child) {
            if (manager.object().child(child)->active_self()) {
                return child;
            }
        }
        return 0;
    }
    static std::string label_of(const Clothes_Manager& manager, size_t child) {
        return manager.object().child(child)->child(0)->get_component<engine::TextLabel>()->text;
    }

  private:
    Character_Classes make_wardrobes() {
        Character_Classes made;
        auto& materials = world.system<engine::RenderSystem>().materials();
        for (int c = 0; c < CHARACTER_COUNT; ++c) {
            Character_Class wardrobe;
            wardrobe.Name = "Character_" + std::to_string(c);
            for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
                const auto type = static_cast<Clothes_Type>(t);
                wardrobe.Icons(type) = {"tshirt", "tshirt", "tshirt"};
                wardrobe.Prices(type) = {0, 150, 10};
                wardrobe.States(type) = {"Selected", "Buy", "Locked"};
                wardrobe.Levels(type) = {0, 0, 10};
                wardrobe.Material(type) = materials.create(wardrobe.Name + "/" + std::string(Clothes_Type_Name(type)),
                                                           {.color = engine::Color::grey()});
            }
            wardrobe.Tshirts_Colors = {RED, GREEN, BLUE};
            for (auto* colours :
                 {&wardrobe.Hats_Colors, &wardrobe.Trousers_Colors, &wardrobe.Shoes_Colors, &wardrobe.Jackets_Colors}) {
                *colours = {To_Color(RED), To_Color(GREEN), To_Color(BLUE)};
            }
            made.Characters.push_back(std::move(wardrobe));
        }
        shop.Shop_State.fill("Buy");
        shop.Shop_State[0] = "Selected";
        return made;
    }
    engine::Object& make_root() {
        engine::Object& node = element("Wardrobe", nullptr, {}, {1000, 1800});
        auto& system = node.add_component<Accesories_System>();
        for (Character_Class& wardrobe : wardrobes.Characters) {
            system.Characters.push_back(&wardrobe);
        }
        return node;
    }
};
