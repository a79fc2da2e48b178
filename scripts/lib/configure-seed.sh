# configure-seed.sh: sourced by the library builds (scripts/web/build-libs.sh,
# scripts/windows/build-libs.sh).
#
# A library's configure step asks the cross compiler a few hundred questions,
# one compile (and often a link) each: SDL2's CMake about 370 for Windows,
# libsodium's configure script about 150. Their answers depend only on the
# compiler and the library's version, yet they took a third of the libraries'
# build time. So each build records the answers its configure ended with in
# its prefix, a copy of them is kept beside the build script as a seed, and a
# later build with the same compiler and library takes the answers from it:
#   CMake:     the results of its check_* macros, as an initial cache (cmake -C);
#   autoconf:  its own cache file (configure --cache-file), which configure
#              itself refuses when the compiler or flags it was made with differ.
# A seed names what it was made with on its "# for:" line and is used only when
# that matches. To renew one after a compiler or library update, build with
# STICKPUFF_NO_SEED=1 into an empty cache and copy the prefix's record over it.

# seed_applies SEED FOR: whether SEED was made for FOR and seeds may be used.
seed_applies() {
  [ "${STICKPUFF_NO_SEED:-0}" != 1 ] && [ -f "$1" ] && grep -qxF "# for: $2" "$1"
}

# cmake_checks CMAKECACHE FOR: the results of CMake's check_* macros in
# CMAKECACHE (their cache comments begin "Have " or "Test "), as an initial-cache
# script for cmake -C.
cmake_checks() {
  echo "# The results of a library's CMake configure checks, in the form of an"
  echo "# initial cache (cmake -C) that lets CMake skip those checks. Written by"
  echo "# the library build: what its configure ended with (scripts/lib/configure-seed.sh)."
  echo "# for: $2"
  awk '
    /^\/\// { comment = substr($0, 3); next }
    /^[A-Za-z0-9_]+:INTERNAL=/ && (comment ~ /^(Have|Test) /) {
      name = $0; sub(/:INTERNAL=.*/, "", name)
      value = $0; sub(/^[^=]*=/, "", value)
      gsub(/[\\"]/, "\\\\&", value); gsub(/[\\"]/, "\\\\&", comment)
      printf "set(%s \"%s\" CACHE INTERNAL \"%s\")\n", name, value, comment
    }
    { comment = "" }
  ' "$1" | LC_ALL=C sort
}

# autoconf_checks CONFIG_CACHE FOR: an autoconf cache file with its "# for:" line.
autoconf_checks() {
  echo "# The answers of a library's configure script, as its own cache file"
  echo "# (configure --cache-file). Written by the library build: what its configure"
  echo "# ended with (scripts/lib/configure-seed.sh)."
  echo "# for: $2"
  grep -v '^#' "$1"
}
