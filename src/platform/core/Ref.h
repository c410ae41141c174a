#pragma once
// Weak references to scene objects and components.
//
// A `Ref<T>` reads as null once its target has been removed (at the end of the frame in which the removal
// was requested). Resolve it where it is used (`get()`, `->`, `if (ref)`) and do not keep the pointer
// across frames. When a template is copied, every Ref inside the copied components that points into the
// copied subtree is remapped to the copy (RefRemap below); Refs to anything outside keep their target.

#include "platform/core/Handle.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class RefBase;

/// While alive, records every Ref copy-constructed on this thread, so a template copy can remap them.
class RefRemap {
  public:
    RefRemap();
    ~RefRemap();
    RefRemap(const RefRemap&) = delete;
    RefRemap& operator=(const RefRemap&) = delete;

    /// Notes that ORIGINAL's copy is COPY.
    void map(const Handled& original, Handled& copy) { m_targets.push_back({original.handle().index, &copy}); }
    /// Points every recorded Ref whose target was mapped at that target's copy.
    void apply();

  private:
    friend class RefBase;
    static RefRemap*& active();
    std::vector<RefBase*> m_recorded;
    std::vector<std::pair<uint32_t, Handled*>> m_targets; // sorted by index in apply()
    RefRemap* m_previous = nullptr;
};

class RefBase {
  public:
    RefBase() = default;
    RefBase(const RefBase& other) : m_handle(other.m_handle) { record(); }
    RefBase& operator=(const RefBase& other) = default;
    [[nodiscard]] Handle handle() const { return m_handle; }
    /// True while the target exists.
    [[nodiscard]] bool alive() const { return HandleTable::instance().resolve(m_handle) != nullptr; }
    /// Forgets the target.
    void reset() { m_handle = {}; }

  protected:
    explicit RefBase(Handle handle) : m_handle(handle) {}
    [[nodiscard]] Handled* resolve() const { return HandleTable::instance().resolve(m_handle); }

  private:
    friend class RefRemap;
    void record() {
        if (RefRemap* remap = RefRemap::active(); remap != nullptr && m_handle.index != 0) {
            remap->m_recorded.push_back(this);
        }
    }
    Handle m_handle;
};

template <class T> class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target != nullptr ? static_cast<const Handled*>(target)->handle() : Handle{}) {}
    Ref(T& target) : RefBase(static_cast<const Handled&>(target).handle()) {}
    /// A Ref to a derived type converts to a Ref to its base.
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or null once it is gone.
    [[nodiscard]] T* get() const { return static_cast<T*>(resolve()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return handle() == other.handle(); }
    bool operator==(const T* other) const { return get() == other; }
};

} // namespace engine
