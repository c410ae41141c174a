/*
 * Keeps the enabled animators in registration order and advances them in the ANIMATION phase. Each
 * animator stores its own index in the list, so removal needs no search; it leaves a hole that the
 * phase closes after its walk.
 */
#include "platform/animation/Animators.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace engine {

Animators::Animators(World& world) : m_world(world) {}

void Animators::add(Animator& animator) {
    if (animator.m_slot.index >= 0) {
        return;
    }
    animator.m_slot.index = static_cast<int>(m_animators.size());
    m_animators.emplace_back(animator);
}

void Animators::remove(Animator& animator) {
    const int index = animator.m_slot.index;
    // The identity check keeps a stale index from clearing another animator's entry.
    if (index < 0 || static_cast<size_t>(index) >= m_animators.size() ||
        m_animators[static_cast<size_t>(index)].get() != &animator) {
        return;
    }
    // Leave a hole rather than shifting: the phase may be walking this list.
    m_animators[static_cast<size_t>(index)].reset();
    animator.m_slot.index = -1;
    ++m_vacant;
}

// Slides the survivors down in order and rewrites their indices: in A, hole, C, the last moves
// from 2 to 1.
void Animators::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < m_animators.size(); ++i) {
        if (Animator* animator = m_animators[i].get()) {
            animator->m_slot.index = static_cast<int>(kept);
            m_animators[kept++] = m_animators[i];
        }
    }
    m_animators.resize(kept);
    m_vacant = 0;
}

void Animators::run_phase(Phase phase) {
    if (phase != Phase::ANIMATION) {
        return;
    }
    const float delta = m_world.time().delta;
    // Fixed before the walk, so animators added during it wait for the next frame.
    const size_t end = m_animators.size();
    bool holes = false;
    for (size_t i = 0; i < end; ++i) {
        if (Animator* animator = m_animators[i].get()) {
            animator->advance(delta);
        } else {
            holes = true;
        }
    }
    // The second test catches an animator removed after the walk had passed it.
    if (holes || m_vacant > 0) {
        compact();
    }
}

} // namespace engine
