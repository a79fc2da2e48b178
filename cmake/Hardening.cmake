# Maps and recordings come from strangers, so the programs the packages carry
# are hardened. STICKPUFF_HARDENING takes the flags Debian builds its own
# packages with, every hardening feature on (dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all): checked string and memory
# functions, a stack protector, relocations read-only and bound at start-up,
# and position-independent programs (which Debian's compiler makes anyway).
# scripts/package.sh and the test command's release build turn it on;
# tests/package_test.sh has lintian check the .deb for it.
#
# The Windows toolchain file hardens every Windows build on its own
# (cmake/mingw-w64-x86_64.cmake); WebAssembly has no such flags.

option(STICKPUFF_HARDENING
  "Build with Debian's hardening flags (dpkg-buildflags), as the packages are" OFF)

if(NOT STICKPUFF_HARDENING OR WIN32 OR EMSCRIPTEN)
  return()
endif()

find_program(STICKPUFF_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT STICKPUFF_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "STICKPUFF_HARDENING takes its flags from dpkg-buildflags, "
    "which is missing (install the package dpkg-dev)")
endif()

foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  # From the source folder: the flags map its path out of the programs, as in
  # Debian's own builds.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${STICKPUFF_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(kept)
  foreach(flag IN LISTS flags)
    # Debian makes some warnings errors; a build that was not asked to stop on
    # warnings (STICKPUFF_WERROR) keeps them warnings.
    if(NOT STICKPUFF_WERROR AND flag MATCHES "^-Werror=(.+)$")
      set(flag "-W${CMAKE_MATCH_1}")
    endif()
    list(APPEND kept "${flag}")
  endforeach()
  list(JOIN kept " " STICKPUFF_HARDENING_${kind})
endforeach()

# The build type's flags come after these, so its optimisation level stands.
string(APPEND CMAKE_C_FLAGS " ${STICKPUFF_HARDENING_CPPFLAGS} ${STICKPUFF_HARDENING_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${STICKPUFF_HARDENING_CPPFLAGS} ${STICKPUFF_HARDENING_CXXFLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${STICKPUFF_HARDENING_LDFLAGS}")
endforeach()
message(STATUS "Hardened with dpkg-buildflags: ${STICKPUFF_HARDENING_CPPFLAGS} "
  "${STICKPUFF_HARDENING_CXXFLAGS} ${STICKPUFF_HARDENING_LDFLAGS}")
