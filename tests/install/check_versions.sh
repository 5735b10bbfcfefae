#!/usr/bin/env bash
# The version has one source, the CMake project; the Debian changelog and the newest release
# in the AppStream metadata must say the same.
#
#   check_versions.sh <project version> <source dir>
set -euo pipefail
version=$1
source_dir=$2
status=0

# Upstream part of the Debian version: no epoch, no Debian revision.
debian=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version | sed 's/^[0-9]*://; s/-[^-]*$//')
[ "$debian" = "$version" ] \
  || { echo "FAIL: debian/changelog is at $debian, CMakeLists.txt at $version" >&2; status=1; }

metainfo=$(grep -o '<release version="[^"]*"' "$source_dir"/assets/desktop/*.metainfo.xml | head -n1 | cut -d'"' -f2)
[ "$metainfo" = "$version" ] \
  || { echo "FAIL: the newest AppStream release is $metainfo, CMakeLists.txt is at $version" >&2; status=1; }

[ "$status" -eq 0 ] && echo "versions agree: $version"
exit "$status"
