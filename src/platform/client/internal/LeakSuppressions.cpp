#include "platform/client/internal/LeakSuppressions.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALABALIK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KALABALIK_ADDRESS_SANITIZER 1
#endif

#if defined(KALABALIK_ADDRESS_SANITIZER)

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
           "leak:libSDL2\n"
           "leak:ld-linux\n";
}

// The checker does not read threads' thread-local blocks as roots. Its runtime guesses where a block
// that the dynamic loader made for a library loaded later (Mesa's) begins and ends from the bytes before
// it, and reads a wild range there, so a passing test could end in the checker's own crash, depending on
// nothing but the process's layout. Without those roots, what only thread-local data still points at
// is counted as leaked: the loader's own records for the libraries it loaded, suppressed above.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}

namespace engine::client_internal {

void keep_gl_libraries_loaded() {
    // The software driver is not on the loader's path: the build finds it (KALABALIK_MESA_SOFTWARE_DRIVER).
    for (const char* library : {
             "libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0",
#if defined(KALABALIK_MESA_SOFTWARE_DRIVER)
                 KALABALIK_MESA_SOFTWARE_DRIVER,
#endif
         }) {
        dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
}

} // namespace engine::client_internal

#else

namespace engine::client_internal {

void keep_gl_libraries_loaded() {}

} // namespace engine::client_internal

#endif
