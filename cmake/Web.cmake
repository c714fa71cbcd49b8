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

# Recast/Detour compiled for the web, when its sources were unpacked (scripts/web-build).
set(LOOKABOUT_RECAST_SOURCE "" CACHE PATH "Recast/Detour source tree for the web build")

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
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX "/engine/nav/detour/")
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
    -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_lookabout_state,_lookabout_screen,_lookabout_frames,_lookabout_first_frame_ms,_lookabout_frame_times]
    --shell-file ${CMAKE_SOURCE_DIR}/app/web/shell.html
    --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)
set_property(TARGET lookabout APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/shell.html)
