/*
 * Asks the asset store for a fixed sequence of record types and drops the results: the calls
 * matter only for the reading and checking they cause.
 */
#include "scenes/Round_Records.h"

#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Assets.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"
#include "scenes/End_Panels_Data.h"
#include "scenes/Online_Data.h"
#include "scenes/Round_Interface_Data.h"
#include "scenes/Scene_Data.h"

// A record type newly used by the round has to be added here, or its file is not covered by this
// early check.
void Read_Round_Records(engine::Assets& assets) {
    assets.record<engine::AnimationLibrary>();
    assets.record<Shop_System_Class>();
    assets.record<In_Game_Data_Class>();
    assets.record<Player_Names_Class>();
    assets.record<Game_Scene_Data>();
    assets.record<Character_Looks>();
    assets.record<Round_Interface_Data>();
    assets.record<End_Panels_Data>();
    assets.record<My_Scriptable_Objects_Class>();
    assets.record<Monetary_System_Class>();
    assets.record<Online_Data>();
}
