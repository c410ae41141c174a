#include "platform/core/Ref.h"

#include <algorithm>

namespace engine {

RefRemap*& RefRemap::active() {
    thread_local RefRemap* current = nullptr;
    return current;
}

RefRemap::RefRemap() : m_previous(active()) {
    active() = this;
}

RefRemap::~RefRemap() {
    if (active() == this) {
        active() = m_previous;
    }
}

void RefRemap::apply() {
    // A template holds a few dozen handles: a sorted flat list beats a hash map here.
    std::sort(m_targets.begin(), m_targets.end());
    for (RefBase* ref : m_recorded) {
        const uint32_t index = ref->m_handle.index;
        auto found = std::lower_bound(m_targets.begin(), m_targets.end(), index,
                                      [](const auto& entry, uint32_t key) { return entry.first < key; });
        if (found != m_targets.end() && found->first == index && HandleTable::instance().resolve(ref->m_handle)) {
            ref->m_handle = found->second->handle();
        }
    }
    m_recorded.clear();
}

} // namespace engine
