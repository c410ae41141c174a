/*
 * Hands out handle slots, reusing freed ones last in, first out, and gives a slot a new generation
 * at revoke so older handles stop matching.
 */
#include "platform/core/Handle.h"

namespace engine {

HandleTable& HandleTable::instance() {
    static HandleTable table;
    return table;
}

HandleTable::HandleTable() {
    m_slots.reserve(4096);
    m_slots.push_back({}); // index 0 stays empty
}

void HandleTable::issue(Handled& target) {
    uint32_t index = 0;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.push_back({});
    }
    Slot& slot = m_slots[index];
    slot.target = &target;
    target.m_handle = {index, slot.generation};
}

void HandleTable::revoke(Handled& target) {
    const Handle handle = target.m_handle;
    // A target with no handle, or one already revoked, stops here, so no index enters the free
    // list twice.
    if (resolve(handle) != &target) {
        return;
    }
    Slot& slot = m_slots[handle.index];
    slot.target = nullptr;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    m_free.push_back(handle.index);
    target.m_handle = {};
}

} // namespace engine
