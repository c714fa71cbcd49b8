# The game in a phone's browser, built with Emscripten (scripts/web-build): the same runtime and
# game, with the web platform in place of the desktop's window, sound, preferences and fonts.
# Included from the top-level CMakeLists.txt when the compiler is emcc; it defines every target.

# Debian's header-only libraries (glm, fmt, nlohmann-json) are used as they are; the rest of
# /usr/include belongs to the host and must stay out of sight of emcc.
set(WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${WEB_HOST_HEADERS})
foreach(dir glm fmt nlohmann stb)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "/usr/include/${dir} is missing: install Debian's headers (scripts/deps.sh)")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${WEB_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

add_compile_options(-Wall -Wextra -fexceptions -Wno-deprecated-experimental-coroutine
    # A routine that starts a fresh copy of itself is no recursion, but clang 14 reads it as one.
    -Wno-infinite-recursion
    "SHELL:-include ${CMAKE_SOURCE_DIR}/engine/platform/web/CharConvFloat.h")
add_link_options(-fexceptions)
add_compile_definitions(FMT_HEADER_ONLY GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)
include_directories(${CMAKE_SOURCE_DIR})
include_directories(SYSTEM ${WEB_HOST_HEADERS})

file(GLOB_RECURSE WEB_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# The desktop's libraries stay out: SDL, D-Bus, SQLite, SDL_ttf; the web backends take their place.
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX
    "/engine/(platform/sdl|platform/notify/dbus|platform/share/sdl|audio/sdl)/")
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX
    "/engine/render/gl/(GlSurface|OffscreenGl|ScriptCapture|TtfGlyphRasterizer)\\.cpp$")
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX "/engine/prefs/SqlitePreferenceStore\\.cpp$")
# The Detour backend itself stays out; its sampling, built on any backend's queries, comes in.
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX
    "/engine/nav/detour/Detour(Surface|TileBuilder|TileCacheParts)\\.cpp$")
# Web backends are found by the glob above (engine/*/web/).
add_library(lookabout_engine STATIC ${WEB_ENGINE_SOURCES})
target_sources(lookabout_engine PRIVATE ${CMAKE_SOURCE_DIR}/engine/platform/sdl/Letterbox.cpp)

file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
add_library(lookabout_game STATIC ${WEB_GAME_SOURCES})
target_link_libraries(lookabout_game PUBLIC lookabout_engine)

file(GLOB_RECURSE WEB_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
add_executable(lookabout ${WEB_APP_SOURCES})
set_target_properties(lookabout PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_libraries(lookabout PRIVATE lookabout_game)
target_link_options(lookabout PRIVATE
    -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_lookabout_state,_lookabout_walkers,_lookabout_screen,_lookabout_frames,_lookabout_first_frame_ms,_lookabout_frame_times]
    --shell-file ${CMAKE_SOURCE_DIR}/app/web/shell.html
    --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)
set_property(TARGET lookabout APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/shell.html)

# The neighbours walk on Recast/Detour as a module of its own (pinned in app/web/package.json,
# fetched by scripts/web-build), driven by engine/nav/web/recast-bridge.mjs; the page loads both
# before the game starts.
set(WEB_RECAST_DIST ${CMAKE_SOURCE_DIR}/app/web/node_modules/@recast-navigation/wasm/dist)
if(EXISTS ${WEB_RECAST_DIST}/recast-navigation.wasm.js)
    set(WEB_NAV_FILES ${WEB_RECAST_DIST}/recast-navigation.wasm.js
        ${WEB_RECAST_DIST}/recast-navigation.wasm.wasm ${CMAKE_SOURCE_DIR}/engine/nav/web/recast-bridge.mjs)
    set(WEB_NAV_COPIES "")
    foreach(file ${WEB_NAV_FILES})
        get_filename_component(name ${file} NAME)
        list(APPEND WEB_NAV_COPIES ${CMAKE_BINARY_DIR}/${name})
    endforeach()
    add_custom_command(OUTPUT ${WEB_NAV_COPIES}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_NAV_FILES} ${CMAKE_BINARY_DIR}
        DEPENDS ${WEB_NAV_FILES} VERBATIM)
    add_custom_target(lookabout_web_navigation ALL DEPENDS ${WEB_NAV_COPIES})
    add_dependencies(lookabout lookabout_web_navigation)
else()
    message(WARNING "${WEB_RECAST_DIST} is missing (npm ci in app/web): the browser build's "
        "neighbours will stand still")
endif()
