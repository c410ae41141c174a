/*
 * Lists the active tree, parent before children, and only then wakes storeys, so those still
 * inactive stay out of the list.
 */
#include "arena/Building_Generator.h"

#include "platform/core/World.h"

namespace {

void Collect_Active(engine::Object& node, std::vector<engine::Ref<engine::Object>>& list) {
    list.emplace_back(node);
    for (engine::Object* child : node.children()) {
        // Skipping an inactive child skips its whole subtree too.
        if (child->active_self()) {
            Collect_Active(*child, list);
        }
    }
}

} // namespace

void Building_Generator::awake() {
    Collect_Active(object(), buildingList);
    const int shown = world().random().range_inclusive(2, 4);
    const std::vector<engine::Object*> storeys = object().children(); // a copy: waking a storey may add to the tree
    // With two children and a draw of 4, both wake and the loop ends.
    for (size_t k = 0; k < storeys.size() && k < static_cast<size_t>(shown); ++k) {
        storeys[k]->set_active(true);
    }
}
