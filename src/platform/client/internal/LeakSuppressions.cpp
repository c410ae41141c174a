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
           "leak:libSDL2\n";
}

namespace engine::client_internal {

void keep_gl_libraries_loaded() {
    // The software driver is not on the loader's path: the build finds it (KALABALIK_MESA_SOFTWARE_DRIVER).
    for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0",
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
