#include "crowd/Distance_Calculator.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Enemy.h"

#include <cmath>
#include <string>

void Distance_Calculator::awake() {
    Player = world().find_with_tag("Player");
    Enemy = world().find_with_tag("Enemy");
}

void Distance_Calculator::update() {
    engine::Object* group = distance_Group.get();
    engine::Object* rival = Enemy.get();
    engine::Object* leader = Player.get();
    if (rival == nullptr || leader == nullptr) {
        if (group != nullptr) {
            group->set_active(false); // nothing left to measure
        }
        return;
    }
    distance = (rival->position() - leader->position()).length();
    const ::Enemy* enemy = rival->get_component<::Enemy>();
    if (engine::TextLabel* label = distance_Label.get()) {
        const int size = enemy != nullptr ? enemy->Crowd_Size : 0;
        label->text = std::to_string(std::lround(distance)) + "mt. (" + std::to_string(size) + ")";
    }
    if (engine::TextLabel* label = Name_Label.get()) {
        const engine::TextLabel* name = enemy != nullptr ? enemy->Name_Text.get() : nullptr;
        label->text = name != nullptr ? name->text : std::string{};
    }
    if (group == nullptr) {
        return;
    }
    if (distance > SHOW_BEYOND) {
        group->set_active(true);
        Point_To_Side(*group, leader->position().x > rival->position().x);
    } else {
        group->set_active(false);
    }
}

// The place changes at once; the arrow turns over a second (a repeated request is dropped while it runs).
// The arrow is the group's first child: turning the whole group would turn its labels' places with it.
void Distance_Calculator::Point_To_Side(engine::Object& group, bool rival_on_left) {
    engine::Tweens& tweens = world().system<engine::Tweens>();
    engine::Object* arrow = group.child(0);
    engine::Object& turned = arrow != nullptr ? *arrow : group;
    if (rival_on_left) {
        group.set_local_position({-316.0f, -25.023f, 0.0f});
        tweens.rotate_to(turned, {180.0f, 180.0f, 80.0f}, 1.0f);
    } else {
        group.set_local_position({322.0f, -25.023f, 0.0f});
        tweens.rotate_to(turned, {0.0f, 0.0f, 80.0f}, 1.0f);
    }
}
