# Cross build for 64-bit Windows with Debian's mingw-w64 compilers.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DSTICKPUFF_WINDOWS_PREFIX=$(scripts/windows/build-libs.sh)
#
# STICKPUFF_WINDOWS_PREFIX (cache variable or environment variable) names the
# prefix holding the static SDL2, FreeType, SDL2_ttf, SDL2_image, pugixml,
# nlohmann-json, zlib, libsodium and GoogleTest builds; any CMAKE_PREFIX_PATH
# entries are searched as well.
# STICKPUFF_WINE_PREFIX (cache or environment variable) names the Wine prefix
# in which test programs run; scripts/windows/wine-prefix.sh creates it.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_stickpuff_triple x86_64-w64-mingw32)
# The posix thread variant: the win32 one has no std::mutex or std::thread.
set(CMAKE_C_COMPILER ${_stickpuff_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_stickpuff_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_stickpuff_triple}-windres)

# Try-compile projects read this file again; hand them the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STICKPUFF_WINDOWS_PREFIX
     STICKPUFF_WINE_PREFIX)

if(NOT STICKPUFF_WINDOWS_PREFIX AND DEFINED ENV{STICKPUFF_WINDOWS_PREFIX})
  set(STICKPUFF_WINDOWS_PREFIX "$ENV{STICKPUFF_WINDOWS_PREFIX}")
endif()
set(STICKPUFF_WINDOWS_PREFIX "${STICKPUFF_WINDOWS_PREFIX}"
    CACHE PATH "Prefix of the static Windows libraries (scripts/windows/build-libs.sh)")

if(NOT STICKPUFF_WINE_PREFIX)
  if(DEFINED ENV{STICKPUFF_WINE_PREFIX})
    set(STICKPUFF_WINE_PREFIX "$ENV{STICKPUFF_WINE_PREFIX}")
  elseif(DEFINED ENV{STICKPUFF_CACHE})
    set(STICKPUFF_WINE_PREFIX "$ENV{STICKPUFF_CACHE}/wine-prefix")
  else()
    set(STICKPUFF_WINE_PREFIX "$ENV{HOME}/.cache/stickpuff/wine-prefix")
  endif()
endif()
set(STICKPUFF_WINE_PREFIX "${STICKPUFF_WINE_PREFIX}"
    CACHE PATH "Wine prefix the cross-built programs and tests run in (scripts/windows/wine-prefix.sh)")

# Headers, libraries and package files come only from the mingw sysroot and the
# library prefix; programs run during the build are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_stickpuff_triple})
if(STICKPUFF_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${STICKPUFF_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${STICKPUFF_WINDOWS_PREFIX}")
endif()
# A CMAKE_PREFIX_PATH entry is searched as it is only when it is itself a root.
foreach(_stickpuff_dir IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${_stickpuff_dir}")
endforeach()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
if(CMAKE_PREFIX_PATH)
  list(REMOVE_DUPLICATES CMAKE_PREFIX_PATH)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not answer with the host's Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${_stickpuff_triple}/lib/pkgconfig")
if(STICKPUFF_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${STICKPUFF_WINDOWS_PREFIX}/lib/pkgconfig:$ENV{PKG_CONFIG_LIBDIR}")
endif()
set(ENV{PKG_CONFIG_PATH} "")

# Maps and recordings come from strangers, so everything built for Windows,
# the libraries in the prefix included, takes the hardening mingw-w64 has: a
# stack protector (the compiler then links GCC's libssp, statically here) and
# checked string and memory functions. scripts/windows/build-libs.sh gives the
# same flags to the libraries it builds without CMake.
set(CMAKE_C_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")

# One self-contained .exe: the C and C++ runtimes and winpthreads linked in, so
# it imports only DLLs that ship with Windows. Windows loads it at a random
# address (64-bit wide) with data never executable; tests/windows/pe_check.py
# checks that the programs say so.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase,--nxcompat,--high-entropy-va")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# ctest, gtest discovery and add_custom_command(... COMMAND <target>) run the
# .exe files under Wine, quietly and without Mono, Gecko or an ALSA device.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env "WINEPREFIX=${STICKPUFF_WINE_PREFIX}" WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml,winealsa.drv=" /usr/lib/wine/wine64)
