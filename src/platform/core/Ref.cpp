#include "platform/core/Ref.h"

namespace engine {

RefRemap*& RefRemap::active() {
    thread_local RefRemap* current = nullptr;
    return current;
}

RefRemap::RefRemap() : m_previous(active()) { active() = this; }

RefRemap::~RefRemap() {
    if (active() == this) {
        active() = m_previous;
    }
}

void RefRemap::apply() {
    for (RefBase* ref : m_recorded) {
        auto found = m_targets.find(ref->m_handle.index);
        if (found != m_targets.end() && HandleTable::instance().resolve(ref->m_handle) != nullptr) {
            ref->m_handle = found->second->handle();
        }
    }
    m_recorded.clear();
}

} // namespace engine
