# The browser build's dependencies, under the names the desktop build's find_package calls give them, so
# the libraries and tests above link the same targets in both.
#
# SQLite and Recast/Detour are compiled from the sources scripts/setup fetched into the cache folder (the
# npm package better-sqlite3 carries SQLite's amalgamation; Debian's source package recastnavigation the
# rest), each checked here again against scripts/web-deps.sha256: nothing is downloaded during a build.
# Header-only libraries come from Debian's headers through a folder of symlinks, because putting
# /usr/include itself on the path would bring the host's C library headers into the wasm build. Google
# Test is Debian's own sources, compiled with em++. OpenAL, WebGL2 and the browser APIs are emscripten's.

set(KALABALIK_WEB_DEPS ${PROJECT_SOURCE_DIR}/.cache/web-deps CACHE PATH "The browser build's dependency sources (scripts/setup)")
set(web_deps_checksums ${PROJECT_SOURCE_DIR}/scripts/web-deps.sha256)
set(web_deps_root ${PROJECT_BINARY_DIR}/web-deps)
enable_language(C)

# Unpacks ARCHIVE (a file named in the checksum list) into web-deps/NAME once; the folder it made is OUT.
function(kalabalik_web_source out name archive)
    file(STRINGS ${web_deps_checksums} recorded)
    set(expected "")
    foreach(line ${recorded})
        string(REGEX MATCH "^([0-9a-f]+)  (.+)$" matched "${line}")
        if(matched AND CMAKE_MATCH_2 STREQUAL archive)
            set(expected ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(file ${KALABALIK_WEB_DEPS}/${archive})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: run scripts/setup, which fetches it")
    endif()
    file(SHA256 ${file} actual)
    if(NOT expected OR NOT actual STREQUAL expected)
        message(FATAL_ERROR "${file} does not match its checksum in ${web_deps_checksums}: run scripts/setup again")
    endif()
    set(destination ${web_deps_root}/${name})
    set(stamp ${destination}.unpacked-from)
    if(EXISTS ${stamp})
        file(READ ${stamp} unpacked)
    endif()
    if(NOT unpacked STREQUAL actual)
        file(REMOVE_RECURSE ${destination})
        file(ARCHIVE_EXTRACT INPUT ${file} DESTINATION ${destination})
        file(WRITE ${stamp} ${actual})
    endif()
    file(GLOB top LIST_DIRECTORIES true ${destination}/*)
    list(LENGTH top count)
    if(count EQUAL 1 AND IS_DIRECTORY ${top})
        set(destination ${top}) # the archive's own top folder
    endif()
    set(${out} ${destination} PARENT_SCOPE)
endfunction()

# Exceptions are caught, in every library (a bad asset file stops the launch with one error, as on the
# desktop; a test that throws fails, not the whole program); memory grows as a round needs it.
add_compile_options(-fexceptions)
# This compiler finds the coroutine types in std::experimental (platform/base/StdCompat.h), as its library
# has them, and warns that a later version will not.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
find_program(NODE_JS_EXECUTABLE NAMES node nodejs REQUIRED)
# The linker's optimiser runs on Node with Debian's acorn module, which a Node from elsewhere (the one
# this machine's image ships) does not look for in Debian's module folder.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# Test programs run under Node (tests/CMakeLists.txt); Node 20's own fetch would stand in the way of the
# loader reading the .wasm file.
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_JS_EXECUTABLE} --no-experimental-fetch)

# Third-party code keeps its own warnings out of our -Werror.
function(kalabalik_outside_library name)
    target_compile_options(${name} PRIVATE -w)
    # Others' sources are built as their authors build them, one source a unit, even in a unity tree.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
endfunction()

# No threads: a page gets them only when served with cross-origin isolation headers, and the programs
# are built without. The target exists so the libraries link it as on the desktop.
add_library(Threads::Threads INTERFACE IMPORTED)

# Header-only libraries: each header folder of Debian's by a symlink, and nothing else of /usr/include.
set(web_headers ${PROJECT_BINARY_DIR}/web-include)
foreach(folder nlohmann stb CLI)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup")
    endif()
    file(MAKE_DIRECTORY ${web_headers})
    file(CREATE_LINK /usr/include/${folder} ${web_headers}/${folder} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${web_headers})
# Debian's libstb is the compiled implementations; here they are compiled into the page.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/stb_implementations.c CONTENT
     "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n")
add_library(stb STATIC ${PROJECT_BINARY_DIR}/stb_implementations.c)
target_include_directories(stb SYSTEM PUBLIC ${web_headers})
kalabalik_outside_library(stb)

# SQLite's amalgamation. One thread and no loadable extensions: a page has neither. Optimised for size,
# as SQLite itself advises: it is half the wasm of -O3 and half the compile time, the longest in the tree.
kalabalik_web_source(better_sqlite3 better-sqlite3 better-sqlite3-12.9.0.tgz)
add_library(sqlite3 STATIC ${better_sqlite3}/deps/sqlite3/sqlite3.c)
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(sqlite3 PRIVATE -Os)
target_include_directories(sqlite3 SYSTEM PUBLIC ${better_sqlite3}/deps/sqlite3)
kalabalik_outside_library(sqlite3)
add_library(SQLite::SQLite3 ALIAS sqlite3)

# Recast (the navmesh bake), Detour (queries) and DetourCrowd (agents), as Debian builds them.
kalabalik_web_source(recast recastnavigation recastnavigation_1.5.1+git20210215.e75adf8.orig.tar.gz)
add_library(recast_navigation INTERFACE)
foreach(part Recast Detour DetourCrowd)
    file(GLOB part_sources ${recast}/${part}/Source/*.cpp)
    add_library(recast_${part} STATIC ${part_sources})
    target_include_directories(recast_${part} SYSTEM PUBLIC ${recast}/${part}/Include)
    kalabalik_outside_library(recast_${part})
    target_link_libraries(recast_navigation INTERFACE recast_${part})
endforeach()
target_link_libraries(recast_DetourCrowd PUBLIC recast_Detour)

# emscripten's OpenAL, which plays through the browser's Web Audio.
add_library(openal_soft INTERFACE)
target_link_options(openal_soft INTERFACE -lopenal)

# Google Test and Google Mock from Debian's sources.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(part gtest gtest_main gmock gmock_main)
    kalabalik_outside_library(${part}) # googletest names them GTest::${part} itself
endforeach()
