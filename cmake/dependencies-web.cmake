# The browser build's libraries: scripts/build-web.sh builds them from the archive's source packages
# into PLAYBOX_WEB_DEPS; OpenAL and GL ES come with the compiler, Recast/Detour from third_party/.
# The targets carry the names the native build's find modules give, so the modules link alike.
if(NOT PLAYBOX_WEB_DEPS)
  message(FATAL_ERROR "the browser build needs PLAYBOX_WEB_DEPS (run scripts/build-web.sh)")
endif()
set(web_include "${PLAYBOX_WEB_DEPS}/include")
set(web_lib "${PLAYBOX_WEB_DEPS}/lib")

function(web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${web_include} ${ARG_INCLUDE})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_link_options(${name} INTERFACE ${ARG_OPTIONS})
endfunction()

web_target(Threads::Threads)  # one thread in the browser
web_target(glm::glm)
web_target(nlohmann_json::nlohmann_json)
web_target(CLI11::CLI11)
web_target(fmt::fmt LIBS ${web_lib}/libfmt.a)
web_target(pugixml::pugixml LIBS ${web_lib}/libpugixml.a)
web_target(SQLite::SQLite3 LIBS ${web_lib}/libsqlite3.a)
web_target(OpenSSL::Crypto LIBS ${web_lib}/libcrypto.a)
web_target(PkgConfig::SDL2 INCLUDE ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
web_target(PkgConfig::SDL2_TTF INCLUDE ${web_include}/SDL2 LIBS ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a)
web_target(PkgConfig::BULLET INCLUDE ${web_include}/bullet
           LIBS ${web_lib}/libBulletSoftBody.a ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
                ${web_lib}/libLinearMath.a)
web_target(PkgConfig::OPENAL LIBS openal)
web_target(playbox_gl OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
web_target(imgui_backends INCLUDE ${web_include}/imgui LIBS ${web_lib}/libimgui.a)

set(recast_dir "${CMAKE_SOURCE_DIR}/third_party/recastnavigation")
file(GLOB recast_sources "${recast_dir}/Recast/Source/*.cpp" "${recast_dir}/Detour/Source/*.cpp"
     "${recast_dir}/DetourCrowd/Source/*.cpp")
add_library(recast_all STATIC ${recast_sources})
target_include_directories(recast_all SYSTEM PUBLIC ${recast_dir}/Recast/Include ${recast_dir}/Detour/Include
                                                    ${recast_dir}/DetourCrowd/Include)
