/*
 * Turns requests into entries of one packed tween list and plays them frame by frame until their
 * last leg ends. The public request calls all go through request(), which checks the values,
 * replaces a tween of the same kind on that node and appends the new one. A node's slot holds
 * indices into the list, so code that adds, removes or moves a tween must keep the slot in step.
 * In the tween phase, advance() counts down the delay, captures the start value once and applies
 * the eased value; completion actions of finished tweens run last.
 */
#include "platform/tween/Tweens.h"

#include "platform/base/GuardedCall.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"

#include <cmath>
#include <string>

namespace engine {

Tweens::Tweens(World& world) : m_world(world) {}

bool Tweens::move(Ref<Object> node, Vec3 target, float seconds, TweenDesc desc) {
    return request(node, {Operation::MOVE_TO, target, 0.0f, seconds}, std::move(desc));
}

bool Tweens::move_by(Ref<Object> node, Vec3 offset, float seconds, TweenDesc desc) {
    return request(node, {Operation::MOVE_BY, offset, 0.0f, seconds}, std::move(desc));
}

bool Tweens::scale(Ref<Object> node, Vec3 target, float seconds, TweenDesc desc) {
    return request(node, {Operation::SCALE_TO, target, 0.0f, seconds}, std::move(desc));
}

bool Tweens::rotate_to(Ref<Object> node, Vec3 euler_degrees, float seconds, TweenDesc desc) {
    return request(node, {Operation::ROTATE_TO, euler_degrees, 0.0f, seconds}, std::move(desc));
}

bool Tweens::rotate_by(Ref<Object> node, float degrees, Vec3 axis, float seconds, TweenDesc desc) {
    // The squared length is compared, so an axis shorter than about one millionth is refused here,
    // before normalized() has to work with a length near zero.
    if (axis.length_squared() < 1e-12f) {
        log_item(LogItem::TWEEN_ZERO_AXIS, "rotate_by with a zero axis ignored");
        return false;
    }
    return request(node, {Operation::ROTATE_BY, axis.normalized(), degrees, seconds}, std::move(desc));
}

// Operations that write the same property share a kind and so a slot entry: a MOVE_BY request
// replaces a running MOVE_TO, while a scale on the same node runs beside it.
Tweens::Kind Tweens::kind_of(Operation operation) {
    switch (operation) {
    case Operation::MOVE_TO:
    case Operation::MOVE_BY:
        return Kind::MOVE;
    case Operation::SCALE_TO:
        return Kind::SCALE;
    case Operation::ROTATE_TO:
    case Operation::ROTATE_BY:
        break;
    }
    return Kind::ROTATE;
}

// The completion action is not compared, as two std::function values cannot be tested for
// equality. When a request is dropped as identical, its action is dropped too and the running
// tween keeps the one it has.
bool Tweens::same_settings(const Tween& tween, const Request& request, const TweenDesc& desc) const {
    return tween.request == request && tween.ease == desc.ease.ease() && tween.delay == desc.delay &&
           tween.loop == desc.loop && tween.loops == desc.loops && tween.local == desc.local &&
           tween.unscaled == desc.unscaled;
}

bool Tweens::request(const Ref<Object>& node, const Request& request, TweenDesc&& desc) {
    if (!node) {
        log_item(LogItem::TWEEN_REMOVED_NODE, "tween requested on a removed node; ignored");
        return false;
    }
    // These checks come before any slot is touched, so a refused request leaves the node's running
    // tween alone.
    if (!(request.seconds >= 0.0f) || !std::isfinite(request.seconds) || !std::isfinite(desc.delay) ||
        !request.value.is_finite() || !std::isfinite(request.angle)) {
        log_item(LogItem::TWEEN_BAD_VALUE, "tween on '" + node->name + "' with a bad time or value; ignored");
        return false;
    }
    // An endless tween needs a leg of some length, because advance() divides by the duration. With
    // a positive count, a zero duration finishes before that division is reached.
    if (desc.loops == 0 || desc.loops < -1 || (desc.loops == -1 && request.seconds <= 0.0f)) {
        log_item(LogItem::TWEEN_BAD_LOOPS,
                 "tween on '" + node->name + "' with loops " + std::to_string(desc.loops) + " plays once instead");
        desc.loops = 1;
    }
    const auto kind = static_cast<size_t>(kind_of(request.operation));
    // This reference stays usable across the erase() below, which edits slot entries but never
    // resizes m_slots.
    NodeSlot& slot = claim_slot(node.handle());
    if (const int32_t running = slot.tweens[kind]; running != NO_TWEEN) {
        if (same_settings(m_tweens[static_cast<size_t>(running)], request, desc)) {
            return true; // identical to the running one: keep it as it is
        }
        erase(static_cast<size_t>(running));
    }
    Tween tween{.node = node,
                .request = request,
                .ease = desc.ease.ease(),
                .delay = desc.delay,
                .loop = desc.loop,
                .loops = desc.loops,
                .local = desc.local,
                .unscaled = desc.unscaled,
                .on_complete = std::move(desc.on_complete)};
    // erase() may have moved the vector's last tween, but never this node's slot entry of another kind.
    m_slots[node.handle().index].tweens[kind] = static_cast<int32_t>(m_tweens.size());
    // The slot entry was given m_tweens.size() just before this push, which is the index the tween
    // takes here; nothing may be added to the list in between.
    m_tweens.push_back(std::move(tween));
    return true;
}

const Tweens::NodeSlot* Tweens::find_slot(Handle node) const {
    // The generation has to match as well, or a new node that took over the index would be given
    // its predecessor's tweens.
    if (node.index >= m_slots.size() || m_slots[node.index].generation != node.generation) {
        return nullptr;
    }
    return &m_slots[node.index];
}

Tweens::NodeSlot& Tweens::claim_slot(Handle node) {
    // New slots start with NO_TWEEN in every entry. Growing may move all slots, so a pointer from
    // find_slot() must not be kept across this call.
    if (node.index >= m_slots.size()) {
        m_slots.resize(static_cast<size_t>(node.index) + 1);
    }
    NodeSlot& slot = m_slots[node.index];
    if (slot.generation != node.generation) {
        // The slot last served a node that is gone; its tweens end at the next advance.
        slot = NodeSlot{.generation = node.generation};
    }
    return slot;
}

// Removes in constant time by moving the last tween into the gap, so list order is not kept. With
// five tweens, erasing index 1 moves the tween at 4 to 1 and changes its slot entry from 4 to 1.
// References and indices to either tween are stale afterwards.
void Tweens::erase(size_t index) {
    auto clear_entry = [this](const Tween& tween, int32_t expected, int32_t replacement) {
        const Handle handle = tween.node.handle();
        // Tweens of a removed node can outlive its claim on the slot. If a new node has taken the
        // index, the generations differ and its entries stay untouched.
        if (handle.index < m_slots.size() && m_slots[handle.index].generation == handle.generation) {
            int32_t& entry = m_slots[handle.index].tweens[static_cast<size_t>(kind_of(tween.request.operation))];
            if (entry == expected) {
                entry = replacement;
            }
        }
    };
    // This must come before the move below, which overwrites the tween whose node and kind locate
    // the entry.
    clear_entry(m_tweens[index], static_cast<int32_t>(index), NO_TWEEN);
    const size_t last = m_tweens.size() - 1;
    if (index != last) {
        clear_entry(m_tweens[last], static_cast<int32_t>(last), static_cast<int32_t>(index));
        m_tweens[index] = std::move(m_tweens[last]);
    }
    m_tweens.pop_back();
}

void Tweens::kill(const Ref<Object>& node) {
    const NodeSlot* slot = find_slot(node.handle());
    if (slot == nullptr) {
        return;
    }
    for (size_t kind = 0; kind < slot->tweens.size(); ++kind) {
        // Re-read each time: erasing one tween may renumber another.
        if (const int32_t index = find_slot(node.handle())->tweens[kind]; index != NO_TWEEN) {
            erase(static_cast<size_t>(index));
        }
    }
}

bool Tweens::is_tweening(const Ref<Object>& node) const {
    if (!node) {
        return false;
    }
    const NodeSlot* slot = find_slot(node.handle());
    if (slot == nullptr) {
        return false;
    }
    for (int32_t index : slot->tweens) {
        if (index != NO_TWEEN) {
            return true;
        }
    }
    return false;
}

// Runs once per tween, on the first step after its delay. MOVE_BY becomes an absolute end point
// here, while ROTATE_BY stores just the start rotation, since apply() builds the turn from the
// angle. Scale uses the local scale whatever `local` says.
void Tweens::capture(Tween& tween, const Object& node) {
    const Request& request = tween.request;
    switch (request.operation) {
    case Operation::MOVE_TO:
    case Operation::MOVE_BY:
        tween.from = tween.local ? node.local_position() : node.position();
        tween.to = request.operation == Operation::MOVE_TO ? request.value : tween.from + request.value;
        break;
    case Operation::SCALE_TO:
        tween.from = node.local_scale();
        tween.to = request.value;
        break;
    case Operation::ROTATE_TO:
    case Operation::ROTATE_BY:
        tween.from_rotation = tween.local ? node.local_rotation() : node.rotation();
        if (request.operation == Operation::ROTATE_TO) {
            tween.to_rotation = Quat::euler(request.value);
        }
        break;
    }
}

void Tweens::apply(const Tween& tween, Object& node, float eased) {
    const Request& request = tween.request;
    switch (request.operation) {
    case Operation::MOVE_TO:
    case Operation::MOVE_BY: {
        const Vec3 position = lerp(tween.from, tween.to, eased);
        if (tween.local) {
            node.set_local_position(position);
        } else {
            node.set_position(position);
        }
        return;
    }
    case Operation::SCALE_TO:
        node.set_local_scale(lerp(tween.from, tween.to, eased));
        return;
    case Operation::ROTATE_TO:
    case Operation::ROTATE_BY:
        break;
    }
    Quat rotation;
    if (request.operation == Operation::ROTATE_TO) {
        rotation = slerp(tween.from_rotation, tween.to_rotation, eased).normalized();
    } else {
        // The angle itself is eased, not slerped, so turns beyond 180 degrees survive: 720 degrees
        // at eased 0.25 stands at 180. Starting from from_rotation every time keeps rounding
        // errors from adding up over the frames.
        const Quat turn = Quat::angle_axis(request.angle * eased, request.value);
        // Multiplying on the right turns about the node's own axis, on the left about the world
        // axis.
        rotation = (tween.local ? tween.from_rotation * turn : turn * tween.from_rotation).normalized();
    }
    if (tween.local) {
        node.set_local_rotation(rotation);
    } else {
        node.set_rotation(rotation);
    }
}

bool Tweens::advance(Tween& tween, Object& node, float delta) {
    if (tween.delay > 0.0f) {
        tween.delay -= delta;
        if (tween.delay > 0.0f) {
            return false;
        }
        // Time left over after the delay goes into the first leg: a delay of 0.1 and a frame of
        // 0.25 play 0.15 at once.
        delta = -tween.delay;
        tween.delay = 0.0f;
    }
    if (!tween.started) {
        capture(tween, node);
        tween.started = true;
    }
    const float seconds = tween.request.seconds;
    // An even number of YOYO legs finishes on a backward one, so the final value is the curve at 0
    // instead of 1.
    const bool ends_at_start = tween.loop == TweenLoop::YOYO && tween.loops > 0 && tween.loops % 2 == 0;
    tween.elapsed += delta;
    // Frame times summed in float fall a hair short of the duration; that hair is not worth a frame.
    constexpr float END_TOLERANCE = 1e-5f;
    if (seconds <= 0.0f || tween.elapsed + END_TOLERANCE >= seconds) {
        // One long frame may cross several legs. With 0.5 seconds per leg and 1.2 elapsed, crossed
        // is 2; if more legs follow, 0.2 stays in elapsed and the new leg stands at progress 0.4.
        // A zero duration counts all its legs as crossed and so ends below.
        const int64_t crossed =
            seconds <= 0.0f ? tween.loops : static_cast<int64_t>((tween.elapsed + END_TOLERANCE) / seconds);
        if (tween.loops >= 0 && tween.legs_done + crossed >= tween.loops) {
            apply(tween, node, ends_at_start ? evaluate(tween.ease, 0.0f) : evaluate(tween.ease, 1.0f));
            return true;
        }
        tween.legs_done += crossed;
        tween.elapsed -= static_cast<float>(crossed) * seconds;
    }
    // The tolerance can close a leg slightly early and leave elapsed a hair below zero; the clamp
    // brings that back to 0.
    const float progress = clamp(tween.elapsed / seconds, 0.0f, 1.0f);
    const bool backwards = tween.loop == TweenLoop::YOYO && tween.legs_done % 2 == 1;
    apply(tween, node, evaluate(tween.ease, backwards ? 1.0f - progress : progress));
    return false;
}

void Tweens::run_phase(Phase phase) {
    if (phase != Phase::TWEENS) {
        return;
    }
    const float scaled = m_world.time().delta;
    const float unscaled = m_world.time().unscaled_delta;
    // The index rises only when the tween stays. After erase(i) the former last tween sits at i
    // and still needs its step this frame.
    for (size_t i = 0; i < m_tweens.size();) {
        Tween& tween = m_tweens[i];
        Object* node = tween.node.get();
        if (node == nullptr) {
            erase(i); // the node was removed: its tweens end without a word
            continue;
        }
        if (advance(tween, *node, tween.unscaled ? unscaled : scaled)) {
            if (tween.on_complete) {
                // The action is moved out first, because erase() overwrites or destroys this
                // tween.
                m_completions.push_back(std::move(tween.on_complete));
            }
            erase(i);
            continue;
        }
        ++i;
    }
    // Actions may request new tweens, so they run once the list is settled.
    std::vector<std::function<void()>> actions;
    // The loop walks a local list, so nothing an action does to m_completions can disturb it.
    actions.swap(m_completions);
    for (auto& action : actions) {
        call_guarded(action, [] { return "tween completion action"; });
    }
    actions.clear();
    if (m_completions.empty()) {
        m_completions.swap(actions); // keep the capacity for the next frame
    }
}

} // namespace engine
