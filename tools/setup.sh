#!/usr/bin/env bash
# Installs every Debian package the build, tests and tools need. Safe to run again:
# the package lists are refreshed once, then only missing packages are installed.
#   tools/setup.sh [--fuzz]   (--fuzz adds clang 19 and libFuzzer for tools/fuzz.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  uthash-dev zlib1g-dev libminizip-dev libtinyxml2-dev libsqlite3-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev libxxhash-dev libx11-dev xvfb xauth libchipmunk-dev
  libjpeg-dev libtiff-dev libwebp-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-droid-fallback
  libmozjs-102-dev libcurl4-openssl-dev libwebsockets-dev libssl-dev openssl rapidjson-dev libjsoncpp-dev
  libopenal-dev libsndfile1-dev
  python3-websockets ca-certificates libmicrohttpd-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-19 libclang-rt-19-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
