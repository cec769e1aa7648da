# The browser build (emscripten): the libraries built by scripts/web.sh into VELLARO_WEB_DEPS,
# under the target names the desktop build gets from pkg-config and CMake packages.
set(VELLARO_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH
    "Where scripts/web.sh installed the browser build's libraries")
set(_deps "${VELLARO_WEB_DEPS}")
if(NOT EXISTS "${_deps}/lib/libSDL2.a")
  message(FATAL_ERROR "no browser libraries in ${_deps}: build with scripts/web.sh")
endif()

# Small before fast: the page is downloaded on a phone. -Oz at compile and link (the link runs
# binaryen over the whole module).
foreach(_lang C CXX)
  string(REGEX REPLACE "-O[0-3s]" "-Oz" CMAKE_${_lang}_FLAGS_RELEASE "${CMAKE_${_lang}_FLAGS_RELEASE}")
endforeach()
add_link_options(-Oz)
# JavaScript exceptions: the app reports bad assets and content by exception. (WebAssembly's own
# exceptions would be smaller, but this emscripten cannot mix them with libpng's setjmp.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# EM_ASM's JavaScript names its arguments $0, $1, …
set_source_files_properties(platform/sdl/web/web_browser.cpp platform/sdl/pictures/browser_decoder.cpp PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${_deps}/include" "${_deps}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${_deps}/lib/libSDL2.a"
  PkgConfig::SOUNDLIBS PkgConfig::PNGLIB)

# Ogg Vorbis (the sound check and player), libpng and zlib (the picture loader).
add_library(PkgConfig::SOUNDLIBS INTERFACE IMPORTED)
target_include_directories(PkgConfig::SOUNDLIBS INTERFACE "${_deps}/include")
target_link_libraries(PkgConfig::SOUNDLIBS INTERFACE
  "${_deps}/lib/libvorbisfile.a" "${_deps}/lib/libvorbis.a" "${_deps}/lib/libogg.a")
add_library(PkgConfig::PNGLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::PNGLIB INTERFACE "${_deps}/include")
target_link_libraries(PkgConfig::PNGLIB INTERFACE "${_deps}/lib/libpng16.a" "${_deps}/lib/libz.a")
# No X server behind a browser's canvas: the full-screen code's X11 part is left out by SDL's own
# configuration, so this target links nothing. Nor is there pixman: SDL's own blending serves.
add_library(PkgConfig::X11LIB INTERFACE IMPORTED)

add_library(PkgConfig::FONTLIBS INTERFACE IMPORTED)
target_include_directories(PkgConfig::FONTLIBS INTERFACE "${_deps}/include/freetype2" "${_deps}/include/harfbuzz")
target_link_libraries(PkgConfig::FONTLIBS INTERFACE
  "${_deps}/lib/libharfbuzz.a" "${_deps}/lib/libfreetype.a" "${_deps}/lib/libz.a")

# Header-only libraries: Debian's headers, reached through links (scripts/web.sh) so that the rest
# of the host's include folder stays out of the browser build.
foreach(_lib nlohmann_json::nlohmann_json tomlplusplus::tomlplusplus CLI11::CLI11)
  add_library(${_lib} INTERFACE IMPORTED)
  target_include_directories(${_lib} INTERFACE "${_deps}/host-headers")
endforeach()

# The assets the page carries: scripts/web.sh stages a copy with smaller pictures.
set(VELLARO_WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets" CACHE PATH "The assets folder packed into vellaro.data")

# The page's files: vellaro.js, vellaro.wasm and vellaro.data (the assets, preloaded into /assets).
function(vellaro_web_page target)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${VELLARO_WEB_ASSETS}@/assets"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sEXPORTED_RUNTIME_METHODS=['FS']
    -sENVIRONMENT=web
    # SDL's renderer takes the canvas's context the page made a task before it
    # (platform/sdl/web/web_browser.h); it uses no WebGL extension, so none is switched on (all of
    # them, one by one, would cost the renderer's task as much again as making the context).
    -sGL_PREINITIALIZED_CONTEXT=1
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    # The JavaScript helpers SDL's browser audio calls (read from a file: a '$' does not survive
    # the build tool's quoting).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
endfunction()
