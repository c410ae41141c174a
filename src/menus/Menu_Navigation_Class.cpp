/*
 * Reads the authored starting panel from the nested "Menu_Navigation_Class" entry and reports a
 * value other than the three known panel names, compared exactly, as a failure of that field.
 */
#include "menus/Menu_Navigation_Class.h"

#include "platform/core/Assets.h"

Menu_Navigation_Class Menu_Navigation_Class::load(const engine::AssetFields& fields) {
    const engine::AssetFields navigation = fields.child("Menu_Navigation_Class");
    Menu_Navigation_Class record;
    record.Menu_State = navigation.text("Menu_State");
    if (record.Menu_State != MENU_STATE_MAIN && record.Menu_State != MENU_STATE_CHARACTER &&
        record.Menu_State != MENU_STATE_ACCESSORY) {
        navigation.fail("Menu_State", "expected Main_Menu, Character or Accessory");
    }
    return record;
}
