# The browser build's dependencies. Emscripten searches only its own sysroot, so the header-only
# libraries Debian installs under /usr/include are reached through a folder of links (never
# /usr/include itself, whose C headers would shadow emscripten's), and SDL2 and Bullet come from
# the wasm prefix that scripts/web_setup.sh builds (THREADLINE_WEB_PREFIX).

set(THREADLINE_WEB_PREFIX "" CACHE PATH "Where scripts/web_setup.sh installed SDL2 and Bullet for wasm")
if(NOT THREADLINE_WEB_PREFIX OR NOT EXISTS "${THREADLINE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "THREADLINE_WEB_PREFIX must name the wasm prefix built by scripts/web_setup.sh "
                      "(scripts/web.sh build does all of it)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${THREADLINE_WEB_PREFIX}")

set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_headers}")
add_library(threadline_web_stb INTERFACE IMPORTED GLOBAL)
set_target_properties(threadline_web_stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_headers}/stb")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(SDL2_DIR "${THREADLINE_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)

# Phones download the wasm, so it is optimised for size. That has a price: the finished shop's
# game step costs three to four times what it does at -O2 (177 to 222 against 61 us a frame under
# node, docs/web.md), for 36 KB less to download (Brotli).
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz")

# Every object is compiled with exceptions on: the store's recovery from a corrupt file catches them.
add_compile_options(-fwasm-exceptions -flto)
# The only coroutines this libc++ has are the experimental ones, which clang 14 warns will go.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -flto)

# GoogleTest from Debian's sources, built for wasm with the rest.
if(THREADLINE_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()

# A static-only SDL2 names its target SDL2::SDL2-static; the engine links SDL2::SDL2.
find_package(SDL2 REQUIRED CONFIG GLOBAL)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
