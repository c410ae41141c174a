#pragma once
// The tournament name panel, built onto a canvas, inactive: the authored panel with its name field,
// an on-screen keyboard (one button per authored key, which types that character), a delete key, the
// confirm button and a close button that hides the panel. The typed name is plain text in the field's
// label, at most the authored number of characters. Bind it to the scene's FGLib, which shows it when
// no name is stored and whose CreateUser the confirm button calls once: the confirm closes the panel
// with a short notice on the menu's banner, and keeps a name already stored as it is.

#include <string>

namespace engine {
class Button;
class Object;
class TextLabel;
class World;
} // namespace engine
class FGLib;
struct Online_Data;
struct Scene_Look;

struct Name_Panel {
    engine::Object& panel;   ///< "Username_Panel"
    engine::TextLabel& text; ///< the typed name
    engine::Button& confirm;
};

/// Builds the panel under CANVAS; throws engine::AssetError when the authored panel lacks a part.
Name_Panel Build_Name_Panel(engine::World& world, engine::Object& canvas, const Online_Data& data,
                            const Scene_Look& style);
/// Points FG_LIB at the panel and its field, and the confirm button at FG_LIB's CreateUser (only while no
/// name is stored), closing the panel.
void Bind_Name_Panel(const Name_Panel& panel, FGLib& fg_lib);
/// TEXT without its last UTF-8 character (empty stays empty).
std::string Without_Last_Character(std::string text);
/// How many UTF-8 characters TEXT holds.
size_t Character_Count(const std::string& text);
