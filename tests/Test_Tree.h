#pragma once
// Which build tree runs the tests. The long end-to-end tests (whole rounds, every screen shape, a minute
// offscreen) run whole in the Release tree. The sanitizer tree runs some ten times slower, and what it adds
// is the memory and undefined-behaviour checks, which need each path walked once, not every repeat of it:
// there each of those tests takes a shorter form (fewer rounds, shapes or seconds) of the same steps.

namespace test_tree {

#if defined(KALABALIK_SANITIZER_TREE)
inline constexpr bool SHORT_FORM = true;
#else
inline constexpr bool SHORT_FORM = false;
#endif

/// FULL in the Release tree, SHORT in the sanitizer tree.
template <typename T> constexpr T full_or_short(T full, T short_form) {
    return SHORT_FORM ? short_form : full;
}

} // namespace test_tree
