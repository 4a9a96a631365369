#!/bin/sh
# The compiler launcher: the compiler through ccache, set up for precompiled
# headers. The cache takes one only without its time stamp (the build passes
# -fno-pch-timestamp) and with these sloppinesses, its manual's own recipe.
# A precompiled header holds the absolute paths of the tree it was made in,
# so every object compiled with it would miss in another clone or work tree;
# the cache hashes instead a checksum beside it (.sum), made here of what the
# header was made from: each header it read, by its path within the tree (or
# its absolute path outside it) and its text, and the command that made it.
CCACHE_SLOPPINESS=pch_defines,time_macros
CCACHE_PCH_EXTSUM=1
export CCACHE_SLOPPINESS CCACHE_PCH_EXTSUM
case " $* " in
  *" -emit-pch "*) ;;
  *) exec ccache "$@" ;;
esac
ccache "$@" || exit
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(pwd)
out=""
deps=""
prev=""
for a do
  case $prev in
    -o) out=$a ;;
    -MF) deps=$a ;;
  esac
  prev=$a
done
[ -n "$out" ] && [ -n "$deps" ] && [ -f "$deps" ] || exit 0
rel() { sed -e "s|$build|<build>|g" -e "s|$root|<root>|g"; }
# The dependency file: "target: dep dep \" lines. Files read in one go: a
# process for each of the thousand headers the forms' one reads took 17 CPU
# seconds.
list=$(sed -e '1s/^[^:]*://' -e 's/\\$//' "$deps")
inside=""
outside=""
for f in $list; do
  case $f in
    "$build"/*) inside="$inside $f" ;;
    *) outside="$outside $f" ;;
  esac
done
{
  printf '%s\n' "$*" $list | rel
  [ -z "$outside" ] || cat $outside
  [ -z "$inside" ] || cat $inside | rel
} | sha256sum > "$out.sum"
