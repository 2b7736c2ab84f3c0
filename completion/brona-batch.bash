# bash completion for brona-batch: its commands, each command's options and their choices, plant
# files for PLANT, case lists and weather files for the files they take.
_brona_batch()
{
    local cur prev command
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    command=${COMP_WORDS[1]}
    local common="-o --output -f --force -q --quiet -h --help"
    if [[ $COMP_CWORD -eq 1 ]]; then
        COMPREPLY=($(compgen -W "solve range cases weather convert check --help --version" -- "$cur"))
        return
    fi
    case $prev in
        --format)
            case $command in
                solve) COMPREPLY=($(compgen -W "report json csv" -- "$cur")) ;;
                range) COMPREPLY=($(compgen -W "table csv json" -- "$cur")) ;;
                cases) COMPREPLY=($(compgen -W "csv json" -- "$cur")) ;;
            esac
            return ;;
        --plot-x) COMPREPLY=($(compgen -W "time case duration river dry_bulb wet_bulb" -- "$cur")); return ;;
        --plot-y) COMPREPLY=($(compgen -W "load heat_rate backpressure level" -- "$cur")); return ;;
        --summary) COMPREPLY=($(compgen -W "total monthly" -- "$cur")); return ;;
        --units) COMPREPLY=($(compgen -W "ip si" -- "$cur")); return ;;
        --precision) COMPREPLY=($(compgen -W "shown full" -- "$cur")); return ;;
        --set)
            COMPREPLY=($(compgen -W "river= dry_bulb= wet_bulb= u1_load= u1_level= u1_cleanliness= u1_ccw_flow=
                u1_makeup_flow= t1_capability= t1_split= t1_bypass=" -- "$cur"))
            compopt -o nospace 2>/dev/null
            return ;;
        -o|--output|--plot|--summary-output|--page|--river-file) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        -j|--jobs|--river|--river-monthly|--year|--keep) return ;;
    esac
    if [[ $cur == -* ]]; then
        local options
        case $command in
            solve) options="--set --format --units --precision $common" ;;
            range) options="--set --format --units --precision --plot --page $common" ;;
            cases) options="--format --units --precision -j --jobs --plot --plot-x --plot-y --keep --summary --summary-output --page $common" ;;
            weather) options="--river --river-monthly --river-file --year $common" ;;
            convert) options="-f --force -h --help" ;;
            check) options="-h --help" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # the positional files: a plant first, then a case list or the file to convert to
    local files
    case $command in
        weather) files='*.@(epw|EPW)' ;;
        cases)
            local words=0 i
            for ((i = 2; i < COMP_CWORD; ++i)); do
                [[ ${COMP_WORDS[i]} != -* && ${COMP_WORDS[i-1]} != @(-o|--output|--format|--units|--precision|-j|--jobs|--plot|--plot-x|--plot-y|--keep|--summary|--summary-output|--page) ]] && ((words++))
            done
            if [[ $words -eq 0 ]]; then files='*.@(pcs|PCS|Pcs|json|JSON)'; else files='*.@(csv|CSV)'; fi ;;
        *) files='*.@(pcs|PCS|Pcs|json|JSON)' ;;
    esac
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$cur") $(shopt -s extglob nullglob; compgen -G "$cur$files"))
}
complete -o filenames -F _brona_batch brona-batch
