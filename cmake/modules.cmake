# playbox_module(NAME DIR [DEPS ...]): an object library from every .cpp under DIR, so a module's
# files are picked up without editing build files.
function(playbox_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    # A module whose first files are still to come: a headers-only target keeps dependents building.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PLAYBOX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# playbox_test(NAME DIR DEPS ...): one test executable from every .cpp under DIR.
function(playbox_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${PLAYBOX_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest_main GTest::gmock)
  # One variable only: the discovered tests' properties lose the separators of a longer list.
  # The test support library sets the rest (SDL drivers) before any test runs.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "PLAYBOX_ASSETS_DIR=${PLAYBOX_ASSETS_DIR}")
endfunction()

# playbox_runnable(VAR TARGET): in VAR, a path that runs TARGET's program from a test's child
# process. The program itself, or in a cross build a small script that starts it through the
# emulator: a test's own process is started by CTest through it, but the programs a test starts
# (the app for a whole play, a writer to kill) would otherwise need the machine to know the format.
function(playbox_runnable var target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  set(script "${CMAKE_BINARY_DIR}/emulated/${target}")
  set(${var} "${script}" PARENT_SCOPE)
  get_property(made GLOBAL PROPERTY playbox_runnables)
  if(target IN_LIST made)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY playbox_runnables ${target})
  file(GENERATE OUTPUT "${script}"
       CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
