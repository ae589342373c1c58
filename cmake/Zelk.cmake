# Common settings for the project's own targets.
function(zelk_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# zelk_precompile(TARGET GROUP HEADERS...): with ZELK_PCH, the first target of a group
# precompiles the headers and the later ones reuse its result (one precompiled header per
# group of targets compiled with the same options: shared libraries, static libraries,
# tests).
function(zelk_precompile target group)
  if(NOT ZELK_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ZELK_PCH_OWNER_${group})
  # The compiler uses a precompiled header only where every macro it was made with is
  # defined alike: drop the per-library export macro, which no source reads.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ZELK_PCH_OWNER_${group} ${target})
  endif()
endfunction()

# zelk_library(NAME [STATIC] SOURCES... DEPS ...): one library per layer.
# The component libraries are shared (ZELK_SHARED_LIBS, the default), with the
# project's version and a SONAME of its major version, so that the build, the
# tests and an installed program use the same libraries; STATIC marks a
# program's own library (the workbench's, the calculator's) that is never
# installed.  The fuzz build links everything statically.
function(zelk_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;DEPS" ${ARGN})
  if(ZELK_SHARED_LIBS AND NOT ARG_STATIC)
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
      VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    # Every shared library names the C library it runs on, also one that calls it only
    # through the C++ runtime and Qt (the linker links as needed).
    target_link_libraries(${name} PRIVATE "-Wl,--push-state,--no-as-needed,-lc,--pop-state")
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  # The installed copy of the headers is on the include path of the exported
  # targets instead (cmake/ZelkInstall.cmake).
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zelk_target_defaults(${name})
  if(ZELK_SHARED_LIBS AND NOT ARG_STATIC)
    zelk_precompile(${name} shared ${ZELK_PCH_HEADERS})
  else()
    zelk_precompile(${name} static ${ZELK_PCH_HEADERS})
  endif()
endfunction()

# zelk_test(NAME SOURCES... DEPS ... [LABELS ...]): one GoogleTest executable, registered with CTest.
# Tests run on Qt's offscreen platform so that no display is needed.
function(zelk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  # PinEnvironment.cpp: the locale, platform and style the tests expect, also when a
  # test program is run by hand.
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/PinEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE ZELK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  zelk_target_defaults(${name})
  # Test code itself needs no full optimisation or debug information: -O1 -g1 halves
  # its compile time, and the libraries under test stay as they ship (-O2).
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  zelk_precompile(${name} tests ${ZELK_PCH_HEADERS} <gtest/gtest.h>)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QT_STYLE_OVERRIDE=Fusion"
               LABELS "${ARG_LABELS}")
endfunction()

# zelk_bench(NAME SOURCES... DEPS ...): one Google Benchmark program.
function(zelk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  zelk_target_defaults(${name})
endfunction()
