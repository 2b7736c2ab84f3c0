#!/bin/sh
# Checks that every folder of src/ includes only from itself and the folders below it. The layers,
# bottom to top, are listed here; a folder of src/ missing from the list is reported too, so that a
# new folder is given its place.
set -eu
cd "$(dirname "$0")/../src"
layers="properties record model text shell plant operations study api program page batch"

faults=$(
    for folder in */; do
        folder=${folder%/}
        case " $layers " in *" $folder "*) ;; *) echo "src/$folder: not a layer listed in tools/check_layers.sh" ;; esac
    done
    below=""
    for layer in $layers; do
        below="$below $layer"
        [ -d "$layer" ] || continue
        # every include that names a folder: the first part is a layer, or a system folder (sys/stat.h)
        grep -rHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*/' "$layer" |
        while IFS= read -r hit; do
            target=$(printf '%s\n' "$hit" | sed -E 's/^[^#]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*/\1/')
            first=${target%%/*}
            case "$target" in ../*|*/../*) echo "src/$hit: includes by a relative path"; continue ;; esac
            case " $layers " in *" $first "*) ;; *) continue ;; esac
            case " $below " in *" $first "*) ;; *) echo "src/$hit: $layer includes from $first, a layer above it" ;; esac
        done
    done
    # the program's session (its answer line and switches) is the program's alone, and the library
    # holds no console: the layers below the console, the plant file reader and writer, the case
    # lists and the library reach the shell, the operations and the program through no include
    for file in properties/* record/* model/* text/* study/* api/* plant/plant_reader.* plant/plant_format.* \
        plant/design_rules.* plant/design_field.* plant/plant_json.* plant/plant_load.* plant/plant_lines.*; do
        [ -f "$file" ] || continue
        seen=" " todo="$file"
        while [ -n "$todo" ]; do
            set -- $todo
            current=$1
            shift
            todo="$*"
            case "$seen" in *" $current "*) continue ;; esac
            seen="$seen$current "
            case "$current" in shell/*|operations/*|program/*)
                echo "src/$file: reaches the console or the program's session through $current"
                continue ;;
            esac
            for next in $(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/p' "$current"); do
                [ -f "$next" ] && todo="$todo $next"
            done
        done
    done
)
if [ -n "$faults" ]; then
    printf '%s\n' "$faults"
    exit 1
fi
echo "layers: every include in src/ runs downwards; below the console and in the library none reaches the shell"
