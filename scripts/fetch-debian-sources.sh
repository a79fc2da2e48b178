#!/usr/bin/env bash
# fetch-debian-sources.sh CACHE PACKAGE[/SUITE]...
#
# Unpacks the Debian source packages named (libsdl2, libsdl2-ttf, freetype,
# libsdl2-image, ...) under CACHE/debian-src and prints one line per package:
#   <package> <version> <unpacked directory>
# The cross builds (Windows, web) compile these same sources, so every
# platform links the library versions that Debian itself ships.
#
# A package comes from this machine's own Debian release unless a suite is
# named after a slash, as apt names one: libinih/trixie takes the newest
# libinih of trixie, for a source this release's archive does not serve.
#
# apt fetches through a private configuration under CACHE, one per suite: the
# system's apt sources are never changed, and apt checks every suite's
# signatures against Debian's archive keyring as it would for any download.
# A package already unpacked is not fetched again.
# Several runs may share one cache at the same time (builds for different
# platforms): each package lands by a rename, so none sees another's half-work.
set -euo pipefail
if (($# < 2)); then
  echo "usage: $0 CACHE PACKAGE[/SUITE]..." >&2
  exit 2
fi
cache=$1
shift
command -v dpkg-source >/dev/null || {
  echo "fetch-debian-sources: dpkg-source is missing (install dpkg-dev)" >&2
  exit 1
}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || {
  echo "fetch-debian-sources: $keyring is missing (install debian-archive-keyring)" >&2
  exit 1
}

src_dir=$cache/debian-src
mkdir -p "$src_dir"

# The archive address the machine already uses for binary packages.
uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
if [ -z "$uri" ]; then
  uri=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
fi
uri=${uri:-http://deb.debian.org/debian}
own_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")

# use_suite SUITE: points apt_opts at the private configuration of SUITE, its
# source lists read within the last day. The machine's own suite keeps the
# folder CACHE/apt; another has CACHE/apt-SUITE of its own, so that a package
# named without a suite never takes a newer version from another release.
use_suite() {
  local suite=$1 apt_dir=$cache/apt
  [ "$suite" = "$own_suite" ] || apt_dir=$cache/apt-$suite
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  # Written whole by a rename: another run's apt may be reading it.
  printf '%s\n' "Types: deb-src" "URIs: $uri" "Suites: $suite" "Components: main" \
    "Signed-By: $keyring" >"$apt_dir/parts/.src.sources.$$"
  mv -f "$apt_dir/parts/.src.sources.$$" "$apt_dir/parts/src.sources"
  apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root")

  # Refresh the source lists at most once a day. Builds for other platforms may
  # run this script on the same cache at the same moment: the lock makes them
  # take turns (apt itself would refuse the second one).
  local stamp=$apt_dir/lists/.updated update_lock
  exec {update_lock}>"$apt_dir/.update.lock"
  flock "$update_lock"
  if [ -z "$(find "$stamp" -mtime -1 2>/dev/null)" ]; then
    # --error-on=any: a list that could not be fetched, or whose signature
    # does not check, is a failure, not a warning, so an offline run does not
    # mark the lists fresh for a day.
    if ! apt-get "${apt_opts[@]}" --error-on=any -qq update >&2; then
      echo "fetch-debian-sources: could not read the source lists of $suite from $uri" >&2
      exit 1
    fi
    touch "$stamp"
  fi
  exec {update_lock}>&-
}

for request in "$@"; do
  package=${request%%/*}
  suite=$own_suite
  [ "$package" = "$request" ] || suite=${request#*/}
  use_suite "$suite"
  version=$({ apt-cache "${apt_opts[@]}" showsrc "$package" 2>/dev/null || true; } |
    awk '/^Version:/ { print $2 }' | sort -V | tail -1)
  if [ -z "$version" ]; then
    echo "fetch-debian-sources: no source package named $package in $suite" >&2
    exit 1
  fi
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir=$src_dir/$package-$upstream
  if [ ! -f "$dir/.complete" ]; then
    work=$(mktemp -d "$src_dir/.fetch-$package.XXXXXX")
    if ! (cd "$work" && apt-get "${apt_opts[@]}" -qq source "$package=$version" >&2); then
      rm -rf "$work"
      echo "fetch-debian-sources: could not fetch the source of $package $version" >&2
      exit 1
    fi
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
    # The folder lands whole, marked complete, by one rename, so a concurrent
    # run never sees it half-made and never removes one that another run uses.
    # If another run landed the same package first, its copy stays.
    touch "$unpacked/.complete"
    if ! mv -T "$unpacked" "$dir" 2>/dev/null && [ ! -f "$dir/.complete" ]; then
      # An unmarked folder from an interrupted run: set it aside, then land ours.
      mv -T "$dir" "$work/stale" 2>/dev/null || true
      if ! mv -T "$unpacked" "$dir" 2>/dev/null && [ ! -f "$dir/.complete" ]; then
        rm -rf "$work"
        echo "fetch-debian-sources: could not move the source of $package to $dir" >&2
        exit 1
      fi
    fi
    rm -rf "$work"
  fi
  echo "$package $version $dir"
done
