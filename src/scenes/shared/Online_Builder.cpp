#include "scenes/shared/Online_Builder.h"

#include "menus/Monetary_System_Class.h"
#include "online/Advert_Card.h"
#include "online/FGLib.h"
#include "online/Fb_Manager.h"
#include "online/GMA_Rew.h"
#include "online/Notification_Manager.h"
#include "online/PushNotificationController.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "scenes/shared/Advert_Card_Builder.h"

Online_Menu_Parts Build_Online_Menu(engine::World& world, engine::Object& canvas, const Online_Data& data,
                                    const Scene_Look& style) {
    Name_Panel panel = Build_Name_Panel(world, canvas, data, style);
    // References are set before the store wakes: it shows the panel at its start.
    engine::Object& store = world.create_object("FGLib");
    store.set_active(false);
    FGLib& fg_lib = store.add_component<FGLib>();
    Bind_Name_Panel(panel, fg_lib);
    store.set_active(true);
    engine::Object& services = world.create_object("Online_Services");
    services.add_component<PushNotificationController>();
    services.add_component<Notification_Manager>();
    services.add_component<Fb_Manager>();
    return {fg_lib, panel};
}

Online_Round_Parts Build_Online_Round(engine::World& world, engine::Object& canvas, const Online_Data& data,
                                      const Scene_Look& style) {
    Advert_Card& card = Build_Advert_Card(world, canvas, data, style);
    GMA_Rew& ads = world.create_object("Ads").add_component<GMA_Rew>();
    // Restored from the store by the scene's progress keeper, which starts before any advert can pay.
    ads.Pay_Into(&world.assets().record<Monetary_System_Class>().Money);
    return {ads, card};
}
