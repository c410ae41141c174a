/*
 * Reads the rivals' names from the asset's fields and reports a failure when the list is empty.
 */
#include "rivals/Player_Names_Class.h"

#include "platform/core/Assets.h"

Player_Names_Class Player_Names_Class::load(const engine::AssetFields& fields) {
    Player_Names_Class names;
    names.Player_Names = fields.texts("Player_Names", {0, 1000});
    if (names.Player_Names.empty()) {
        fields.fail("Player_Names", "needs at least one name");
    }
    return names;
}
