#!/bin/sh
# Writes tests/data/older_documents: theme documents as the editor released
# before image names were escaped in their url saved them, with the values
# and stylesheet it made of each on opening it again. That editor is the
# project at 3a4be3d, built here from the repository's own history in a
# scratch folder (the first argument, else a fresh temporary one).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
work=${1:-$(mktemp -d)}
mkdir -p "$work/src"
git -C "$repo" archive 3a4be3d | tar -x -C "$work/src"
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVALE_TESTS=OFF -DCORVALE_BENCH=OFF >/dev/null
cmake --build "$work/build" -j"${JOBS:-4}" --target corvale_lib
# shellcheck disable=SC2046
c++ -std=c++17 -O1 -o "$work/make_older_documents" "$here/make_older_documents.cpp" \
    -I"$work/src" "$work/build/libcorvale_lib.a" \
    $(wx-config --cxxflags --libs webview,ribbon,html,xml,net,adv,core,base) \
    $(pkg-config --cflags --libs gtk+-3.0 libcurl expat) -lgif
rm -rf "$repo/tests/data/older_documents"
"$work/make_older_documents" "$work/src/data" "$work/scratch" "$repo/tests/data/older_documents"
