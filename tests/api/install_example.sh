#!/bin/sh
# Installs the build into a staged folder (DESTDIR) inside a temporary folder of its own, builds
# the library example against it twice (find_package(brona), then brona.pc), runs both on the two
# example plants and compares each unit's load with brona-batch's for the same case. The folder
# and everything in it go at the end, however the script ends.
#
#   install_example.sh CMAKE BUILD SOURCE LIBDIR CXX BRONA-BATCH FLAGS
#
# FLAGS are the compile and link flags the library was built with that a program linking it needs
# too (the sanitizers).
set -eu
[ $# -eq 7 ] || { echo "usage: $0 CMAKE BUILD SOURCE LIBDIR CXX BRONA-BATCH FLAGS" >&2; exit 2; }
cmake=$1 build=$2 source=$3 libdir=$4 cxx=$5 batch=$6 flags=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/brona-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

prefix=/opt/brona
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }
root=$work/stage$prefix
for file in include/brona/brona.h include/brona/status.h "$libdir/libbrona.a" "$libdir/cmake/brona/bronaConfig.cmake" \
            "$libdir/pkgconfig/brona.pc"; do
    [ -f "$root/$file" ] || { echo "not installed: $file"; exit 1; }
done

# the status header stands alone: a program may take Status and Result without the rest
printf '#include <brona/status.h>\nint main() { return brona::Result<int>{}.ok() ? 0 : 1; }\n' > "$work/status_only.cpp"
# shellcheck disable=SC2086  # the flags are words
"$cxx" $flags -std=c++17 -I"$root/include" -o "$work/status_only" "$work/status_only.cpp" && "$work/status_only" ||
    { echo "brona/status.h does not stand alone"; exit 1; }

"$cmake" -S "$source/examples/api" -B "$work/example" -DCMAKE_PREFIX_PATH="$root" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/example" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
# shellcheck disable=SC2046,SC2086  # the flags are words
"$cxx" $flags -o "$work/example_pc" "$source/examples/api/solve_example.cpp" \
    $(PKG_CONFIG_PATH="$root/$libdir/pkgconfig" pkg-config --cflags --libs brona)

# brona-batch's loads as the example prints them: "unit N: L MW" from the uN_load_mw columns
batch_loads() {
    "$batch" solve --format csv --set river=75 "$1" | awk -F, '
        NR == 1 { for (i = 1; i <= NF; ++i) if ($i ~ /^u[0-9]+_load_mw$/) column[i] = substr($i, 2, index($i, "_") - 2) }
        NR == 2 { for (i = 1; i <= NF; ++i) if (i in column) printf "unit %d: %d MW\n", column[i], $i }'
}

failed=0
cd "$source"
for plant in examples/EXAMPLE.PCS examples/SIXBYSIX.PCS; do
    expected=$(batch_loads "$plant")
    [ -n "$expected" ] || { echo "brona-batch gave no loads for $plant"; exit 1; }
    for example in "$work/example/solve_example" "$work/example_pc"; do
        got=$("$example" "$plant") || { echo "$example $plant failed"; failed=1; continue; }
        if [ "$got" != "$expected" ]; then
            echo "$example $plant:"; echo "$got"; echo "brona-batch:"; echo "$expected"
            failed=1
        fi
    done
done
# the example's own default: the example plant from the top of the tree
[ "$("$work/example/solve_example")" = "$(batch_loads examples/EXAMPLE.PCS)" ] || { echo "default plant differs"; failed=1; }
exit $failed
