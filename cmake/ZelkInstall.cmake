# Installation of the component libraries: the shared libraries (runtime), the
# public headers under include/zelk/<lib>/, the CMake package Zelk with its
# imported targets Zelk::<lib> and one pkg-config file per library
# (development).  The libraries and their headers are listed in
# cmake/ZelkPublicHeaders.cmake.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(cmake/ZelkPublicHeaders.cmake)

set(ZELK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zelk)
set(ZELK_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed libraries find each other beside themselves and the programs
# find them from bin/ ($ORIGIN-relative run paths), under any prefix: in /usr
# as under a private one.
file(RELATIVE_PATH ZELK_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})

# The pkg-config name of one link dependency, empty when it has none.
function(_zelk_pc_module dep out)
  set(module "")
  if(dep MATCHES "^zelk_(.+)$")
    set(module "zelk-${CMAKE_MATCH_1}")
  elseif(dep MATCHES "^Qt6::(.+)$")
    set(module "Qt6${CMAKE_MATCH_1}")
  elseif(dep STREQUAL "ZLIB::ZLIB")
    set(module "zlib")
  endif()
  set(${out} "${module}" PARENT_SCOPE)
endfunction()

# One pkg-config file per library: its own -l and include folder, the zelk and
# Qt libraries its headers use as Requires, the rest as Requires.private.
function(_zelk_pkgconfig lib)
  get_target_property(deps zelk_${lib} INTERFACE_LINK_LIBRARIES)
  set(requires "")
  set(requires_private "")
  set(libs_private "")
  foreach(dep IN LISTS deps)
    _zelk_pc_module("${dep}" module)
    if(module MATCHES "^(zelk-|Qt6)")
      list(APPEND requires ${module})
    elseif(module)
      list(APPEND requires_private ${module})
    elseif(dep STREQUAL "Threads::Threads")
      set(libs_private "-pthread")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES requires)
  list(JOIN requires ", " requires)
  list(JOIN requires_private ", " requires_private)
  file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  file(RELATIVE_PATH prefix_to_lib ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
  file(RELATIVE_PATH prefix_to_include ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
  set(pc "${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/zelk-${lib}.pc")
  file(WRITE ${pc}
"prefix=\${pcfiledir}/${pc_to_prefix}
libdir=\${prefix}/${prefix_to_lib}
includedir=\${prefix}/${prefix_to_include}

Name: zelk-${lib}
Description: zelk ${lib} library (spreadsheet grid components)
Version: ${PROJECT_VERSION}
Requires: ${requires}
Requires.private: ${requires_private}
Libs: -L\${libdir} -lzelk_${lib}
Libs.private: ${libs_private}
Cflags: -I\${includedir}/zelk/${lib} -std=c++20
")
  install(FILES ${pc} DESTINATION ${ZELK_INSTALL_PKGCONFIGDIR} COMPONENT development)
endfunction()

if(NOT ZELK_SHARED_LIBS)
  # A static build (fuzzing) is not installed.
  return()
endif()

foreach(lib IN LISTS ZELK_PUBLIC_LIBRARIES)
  set(target zelk_${lib})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${lib})
  # The headers use C++20: a program that includes them compiles as C++20 too.
  target_compile_features(${target} PUBLIC cxx_std_20)
  add_library(Zelk::${lib} ALIAS ${target})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} EXPORT ZelkTargets
    # Shared libraries are not executable (Debian policy 8.1).
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
      NAMELINK_COMPONENT development
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelk/${lib})
  foreach(header IN LISTS ZELK_PUBLIC_HEADERS_${lib})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${lib}/${header})
      message(FATAL_ERROR "cmake/ZelkPublicHeaders.cmake: no src/${lib}/${header}")
    endif()
    get_filename_component(subdir ${header} DIRECTORY)
    install(FILES src/${lib}/${header}
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelk/${lib}/${subdir} COMPONENT development)
  endforeach()
  _zelk_pkgconfig(${lib})
endforeach()

set_target_properties(zelkcalc zelkdemo griddemo PROPERTIES
  INSTALL_RPATH "$ORIGIN/${ZELK_BIN_TO_LIB}")
install(TARGETS zelkcalc zelkdemo griddemo
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

install(EXPORT ZelkTargets NAMESPACE Zelk:: DESTINATION ${ZELK_INSTALL_CMAKEDIR}
  COMPONENT development)
configure_package_config_file(cmake/ZelkConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ZelkConfig.cmake
  INSTALL_DESTINATION ${ZELK_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZelkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZelkConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/ZelkConfigVersion.cmake
  DESTINATION ${ZELK_INSTALL_CMAKEDIR} COMPONENT development)
