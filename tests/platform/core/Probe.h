#pragma once
// A component that records its lifecycle calls into a shared journal, for order checks.

#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <memory>
#include <string>
#include <vector>

using Journal = std::vector<std::string>;

struct Probe : engine::ComponentBase<Probe> {
    ENGINE_COMPONENT(Probe)
    Probe() = default;
    Probe(std::shared_ptr<Journal> journal_, std::string label_)
        : journal(std::move(journal_)), label(std::move(label_)) {}
    std::shared_ptr<Journal> journal;
    std::string label;

    void note(const char* what) {
        if (journal) {
            journal->push_back(label + "." + what);
        }
    }
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void on_destroy() override { note("destroy"); }
};

inline Probe& add_probe(engine::Object& object, const std::shared_ptr<Journal>& journal, std::string label) {
    // Fields are set through the constructor because awake and enable run inside add_component.
    return object.add_component<Probe>(journal, std::move(label));
}
