#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, then either starts
# the editor ("run") or runs the whole test suite ("test").
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-run}"

packages=(build-essential cmake pkg-config libwxgtk3.2-dev libwxgtk-webview3.2-dev
          libgtest-dev libbenchmark-dev libx11-dev libxext-dev x11-utils gettext xvfb xauth fonts-liberation zip unzip python3 locales
          libgif-dev libjpeg-dev zlib1g-dev libcurl4-openssl-dev libexpat1-dev ca-certificates openssl
          libgtk-3-dev
          libwebkit2gtk-4.0-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The interface languages the program offers need their system locales.
for loc in fr_FR en_GB en_US; do
  locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$" || localedef -i "$loc" -c -f UTF-8 "$loc.UTF-8"
done

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

case "$mode" in
  test)
    cmake --build build -j "$jobs"
    cd build
    ctest --output-on-failure -j "$jobs" --timeout 300
    ;;
  run)
    # The editor alone, with its local directory and message catalogs; the
    # tests, fuzz replayers and benchmarks wait for "test".
    cmake --build build -j "$jobs" --target Corvale
    if [ -z "${DISPLAY:-}" ]; then
      exec xvfb-run -a -s "-screen 0 1280x1024x24" build/Corvale.app/Contents/MacOS/Corvale
    fi
    exec build/Corvale.app/Contents/MacOS/Corvale
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
