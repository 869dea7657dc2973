#!/bin/bash
# The layer check (cmake/layers.cmake) on a copy of the tree: as it is, it
# passes; with one include of each case below added as line 2 of a file, it
# fails and names the file, the line and the rule.
# Usage: layer_check_test.sh CMAKE SOURCE_DIR
set -u
cmake=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    cp -r "$source_dir/src" "$source_dir/README.md" "$work/tree/"
}

check() {
    "$cmake" -DOBROBKA_SOURCE_DIR="$work/tree" -P "$source_dir/cmake/layers.cmake" >"$work/out" 2>&1
}

failed=0
copy_tree
if ! check; then
    echo "the tree as it is fails the check:"
    cat "$work/out"
    failed=1
fi

# file | the include added as its line 2 | what the message must say
cases=(
    'src/files/report.cpp|#include "shell/shell.h"|src/files/report.cpp:2: files/ may not include shell/ ("shell/shell.h"): files/ may include screen/, base/'
    'src/screen/console.cpp|#include "host/picture.h"|src/screen/console.cpp:2: screen/ may not include host/ ("host/picture.h"): screen/ may include base/'
    'src/base/cp866.cpp|#include "screen/canvas.h"|src/base/cp866.cpp:2: base/ may not include screen/ ("screen/canvas.h"): base/ may include no other layer'
    'src/host/frames.cpp|#include "host/sdl/window_sdl.h"|src/host/frames.cpp:2: host/ may not include host/sdl/'
    'src/main_web.cpp|#include "host/sdl/window_sdl.h"|src/main_web.cpp:2: src/main_web.cpp may not include host/sdl/'
    'src/screen/canvas.cpp|#include "../shell/shell.h"|src/screen/canvas.cpp:2: "../shell/shell.h" climbs out of its folder'
    'src/shell/help.cpp|#include "shell/../shell/shell.h"|src/shell/help.cpp:2: "shell/../shell/shell.h" climbs out of its folder'
    'src/processing/entry.cpp|#include "screen/no_such_header.h"|src/processing/entry.cpp:2: "screen/no_such_header.h" names no file of src/'
    'src/host/web/window_web.cpp|#include <SDL.h>|src/host/web/window_web.cpp:2: host/web/ may not include <SDL.h>: <SDL*> belongs to host/sdl alone'
    'src/files/table.cpp|#include <png.h>|src/files/table.cpp:2: files/ may not include <png.h>: <png.h> belongs to host/png alone'
    'src/host/keymap.cpp|#include <emscripten.h>|src/host/keymap.cpp:2: host/ may not include <emscripten.h>: <emscripten*> belongs to host/web alone'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    copy_tree
    sed -i "1a $include" "$work/tree/$file"
    if check; then
        echo "$file with $include: the check passed"
        failed=1
    elif ! grep -qF -- "$expected" "$work/out"; then
        echo "$file with $include: the check did not say"
        echo "  $expected"
        echo "but:"
        cat "$work/out"
        failed=1
    fi
done

# A file in a folder that the table has no row for.
copy_tree
mkdir -p "$work/tree/src/gadgets"
printf '#include "screen/canvas.h"\n' >"$work/tree/src/gadgets/gadget.cpp"
if check || ! grep -qF "src/gadgets/gadget.cpp: in no layer" "$work/out"; then
    echo "a folder with no row was not refused:"
    cat "$work/out"
    failed=1
fi

exit "$failed"
