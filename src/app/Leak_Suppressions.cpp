// Only in the sanitizer build: the leak checker's view of the GL stack, for the game and its tests. Mesa, its
// LLVM back end, EGL and SDL keep allocations until the process ends, so every offscreen run would end
// in a leak report and exit code 1. Those libraries are kept loaded (a leak in an unloaded library
// cannot be told apart from ours) and their allocations are suppressed by library name; leaks in our
// own code are still reported.

#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libGLESv2.so\n"
           "leak:libglapi.so\n"
           "leak:libSDL2\n";
}

namespace {
const bool KEPT_LOADED = [] {
    for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    return true;
}();
} // namespace

#endif
