#pragma once
// One registered component of class T per scene, reachable from anywhere as T::Instance().
//
// The creation step (`awake`) registers the component, unless another live T is already registered: then
// this one removes itself from its node. A registration whose component has gone (its scene was
// replaced) no longer counts, so the next scene's T takes over. `Instance` raises the missing-instance
// error (std::logic_error) when nothing is registered; requesters in game code call `Try_Instance`, which
// returns null instead, so a scene without T plays on. A derived class that overrides `awake` calls
// `SceneSingleton<T>::awake()` first and then checks `Is_Registered()`.

#include "platform/base/MainThreadQueue.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <stdexcept>
#include <string>

template <class T> class SceneSingleton : public engine::ComponentBase<T> {
  public:
    /// The registered T; throws std::logic_error with the missing-instance message when there is none.
    static T& Instance() {
        if (T* registered = _instance.get()) {
            return *registered;
        }
        throw std::logic_error("Pre-instantiation missing. An instance of " + std::string(T::TYPE_NAME) +
                               " is required to exist in the scene.");
    }
    /// The registered T, or null; never throws.
    static T* Try_Instance() noexcept { return _instance.get(); }

    /// The registration.
    void awake() override {
        T& self = static_cast<T&>(*this);
        if (!_instance) {
            _instance = engine::Ref<T>(self);
            return;
        }
        if (_instance.get() != &self) {
            Remove_Duplicate(self);
        }
    }

  protected:
    /// True while this component is the registered one.
    [[nodiscard]] bool Is_Registered() const { return _instance.get() == static_cast<const T*>(this); }

  private:
    // Outside a frame (scene building) the world would destroy the component at once, inside its own
    // awake; so it is disabled now and removed at the start of the next frame.
    static void Remove_Duplicate(T& self) {
        engine::World& world = self.world();
        if (world.in_frame()) {
            world.remove(self);
            return;
        }
        self.set_enabled(false);
        world.main_thread().post([duplicate = engine::Ref<T>(self)] {
            if (T* found = duplicate.get()) {
                found->world().remove(*found);
            }
        });
    }

    inline static engine::Ref<T> _instance;
};
