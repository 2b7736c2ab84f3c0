#!/bin/sh
# The globals check on its fixture: it must fail and name each writable object, and no read-only
# table.
#
#   check_finds_every_kind.sh CHECK NM FIXTURE_LIBRARY
set -u
if out=$(sh "$1" "$2" "$3"); then
    printf '%s\n' "$out"
    echo "the check passed a library of writable objects"
    exit 1
fi
status=0
for name in "::callCount" "::lazyTable" "::lazyTableBuilt" "exportedCounter" "perThreadCounter" \
    "FunctionLocalCounter()::count" "GuardedValue(int)::value" "guard variable for GuardedValue(int)::value" \
    "brona::detail::namespacedCounter" "brona::detail::NamespacedLocalCounter()::count"; do
    printf '%s\n' "$out" | grep -qF "$name (" || { echo "not reported: $name"; status=1; }
done
for name in constantTable messageTable; do
    if printf '%s\n' "$out" | grep -qF "$name"; then
        echo "reported, though read-only: $name"
        status=1
    fi
done
[ $status -eq 0 ] || printf '%s\n' "$out"
[ $status -eq 0 ] && echo "globals check: every writable kind of the fixture reported, no read-only table"
exit $status
