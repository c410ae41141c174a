#pragma once
// Generational handles behind weak references.
//
// Every object and component owns one slot in a process-wide table. Removing it bumps the slot's
// generation, so a handle taken earlier resolves to null from then on, even after the slot is reused.
// The table knows nothing of what it points at; `Ref<T>` (Ref.h) adds the types. Main thread only.

#include <cstdint>
#include <vector>

namespace engine {

class Handled;

/// A slot index plus the generation it was issued with; index 0 is never issued, so {} is empty.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
};

/// Base of everything a `Ref` can point at. Copies get no handle; the world issues one when it adopts them.
class Handled {
  public:
    Handled() = default;
    Handled(const Handled&) {}
    Handled& operator=(const Handled&) { return *this; }
    [[nodiscard]] Handle handle() const { return m_handle; }

  protected:
    ~Handled() = default;

  private:
    friend class HandleTable;
    Handle m_handle;
};

class HandleTable {
  public:
    static HandleTable& instance();
    /// Issues a fresh handle for TARGET and stores it in the target.
    void issue(Handled& target);
    /// Invalidates TARGET's handle; later resolves of it return null.
    void revoke(Handled& target);
    /// The live target of HANDLE, or null.
    [[nodiscard]] Handled* resolve(Handle handle) const {
        if (handle.index == 0 || handle.index >= m_slots.size()) {
            return nullptr;
        }
        const Slot& slot = m_slots[handle.index];
        return slot.generation == handle.generation ? slot.target : nullptr;
    }

  private:
    HandleTable();
    struct Slot {
        Handled* target = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

} // namespace engine
