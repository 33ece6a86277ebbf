# Every third-party library comes from the system (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(pugixml REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# GL ES 3 through epoxy (the browser build has the GL ES header and WebGL 2 instead).
add_library(playbox_gl INTERFACE)
target_link_libraries(playbox_gl INTERFACE PkgConfig::EPOXY)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

# Recast/Detour ships no CMake or pkg-config file on Debian.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast_all INTERFACE)
target_include_directories(recast_all SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast_all INTERFACE ${RECAST_DetourCrowd_LIBRARY} ${RECAST_Detour_LIBRARY}
                      ${RECAST_Recast_LIBRARY})

# Dear ImGui: Debian ships the core and its backends (SDL2, OpenGL3, ...) compiled into one static
# library; the OpenGL3 backend loads GL itself with dlopen.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
# Its font atlas calls stb_truetype and stb_rect_pack from Debian's libstb.
find_library(STB_LIBRARY NAMES stb REQUIRED)
add_library(imgui_backends INTERFACE)
target_include_directories(imgui_backends SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(imgui_backends INTERFACE ${IMGUI_LIBRARY} ${STB_LIBRARY} PkgConfig::SDL2 ${CMAKE_DL_LIBS})
