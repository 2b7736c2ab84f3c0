#!/bin/sh
# Checks that the static libraries given own no writable object: every object they define must lie
# in a read-only section (.rodata, or .data.rel.ro, which holds tables of pointers and is made
# read-only once relocated). A namespace-scope or function-local static, the flag and the table
# of a table built on first use, a guard variable, a thread_local or a common symbol is reported
# with its library and section, and the check fails. The compiler's and the instrumentation's own
# data (the exception personality reference, sanitizers, coverage) is left out.
#
#   tools/check_globals.sh NM LIBRARY...
set -eu
[ $# -ge 2 ] || { echo "usage: $0 NM LIBRARY..." >&2; exit 2; }
nm=$1
shift

# Objects built with link-time optimisation also carry intermediate code, whose symbols nm's plugin
# would list instead of the sections: on x86-64 the ELF symbols are read as such.
target=
case $(uname -m) in x86_64) target=--target=elf64-x86-64 ;; esac

status=0
for library in "$@"; do
    # shellcheck disable=SC2086
    symbols=$("$nm" $target --format=sysv -C "$library") || { echo "$library: $nm cannot read it"; exit 1; }
    # System V form: name|value|class|type|size|line|section (a demangled name may hold a '|')
    found=$(printf '%s\n' "$symbols" | awk -F'|' -v library="$(basename "$library")" '
        NF >= 7 {
            section = $NF; class = $(NF - 4)
            gsub(/ /, "", section); gsub(/ /, "", class)
            name = $1
            for (i = 2; i <= NF - 6; ++i) name = name "|" $i
            sub(/ +$/, "", name)
            if (name ~ /^(__asan|___asan|__odr_asan|__ubsan|__sancov|__tsan|__llvm_|DW\.ref\.|\.L)/) next
            if ((section ~ /^\.(bss|data|tbss|tdata)/ && section !~ /^\.data\.rel\.ro/) || class == "C")
                printf "%s: %s (%s)\n", library, name, section
        }')
    if [ -n "$found" ]; then
        [ $status -ne 0 ] || echo "writable objects in libraries that must own none:"
        printf '%s\n' "$found"
        status=1
    fi
done
[ $status -ne 0 ] || echo "globals: no writable object in the $# libraries"
exit $status
