#!/usr/bin/env bash
# Plants known faults in a copy of the sources, one at a time, and fails
# unless the suite (its build or its tests) catches every one of them.
# Each fault's tests stop at the first failure, the likeliest first: the
# mutated file's own tests, each built only when a test of the fault's
# labels needs it, the quickest to build first, fast tests then slow; then,
# on a full build, the other fast tests of its labels and the other slow
# ones. A fault
# that escapes has run every test of its labels. Builds go through ccache
# where it is installed, so that putting a file back costs little.
set -euo pipefail
cd "$(dirname "$0")/.."

# The faults, from their file: mutant_name, mutant_file, mutant_text,
# mutant_fault and mutant_labels, one entry a fault.
mutant_name=() mutant_file=() mutant_text=() mutant_fault=() mutant_labels=()
read_faults() {
    local line key value n=-1
    while IFS= read -r line || [[ -n $line ]]; do
        [[ -n $line && $line != '#'* ]] || continue
        key=${line%% *} value=''
        [[ $line != *' '* ]] || value=${line#* }
        case $key in
            fault) n=$((n + 1)) mutant_name[n]=$value mutant_file[n]='' mutant_text[n]='' mutant_fault[n]='' mutant_labels[n]='' ;;
            file) mutant_file[n]=$value ;;
            text) mutant_text[n]=$value ;;
            into) mutant_fault[n]=$value ;;
            labels) mutant_labels[n]=$value ;;
            *) echo "mutants: $1: '$key' is no field of a fault"; exit 1 ;;
        esac
    done <"$1"
}
read_faults tests/faults.txt

# FRACDIV_FAULT_SHARE=k/n plants fault i (from 0, in the file's order) only
# where i % n = k: a share of them, for a machine too small to plant them
# all in CI's time. Unset, every fault is planted.
share=${FRACDIV_FAULT_SHARE:-0/1}
if [[ ! $share =~ ^([0-9]+)/([1-9][0-9]*)$ ]] || ((BASH_REMATCH[1] >= BASH_REMATCH[2])); then
    echo "mutants: FRACDIV_FAULT_SHARE=$share is not k/n with k < n"
    exit 1
fi
share_k=${BASH_REMATCH[1]} share_n=${BASH_REMATCH[2]}
if ((share_n > 1)); then
    for i in "${!mutant_name[@]}"; do
        ((i % share_n == share_k)) || unset "mutant_name[i]"
    done
    echo "mutants: planting ${#mutant_name[@]} of the $((${#mutant_file[@]})) faults, those whose place is $share_k modulo $share_n"
fi

# mutated file (a pattern) @ the targets that build its own tests and every
# program those tests run, built in this order, the quickest to build and
# to fail first @ the regex of the tests' names (STEM: the file's name
# without folder and extension). A file with no row has no tests of its
# own. headers_cxx* fold the case tables at compile time: the quickest to
# fail. The Arduino sketches' programs come last: only a fault labelled
# arduino runs the sketches.
cxx='headers_cxx11 headers_cxx14 headers_cxx17 headers_cxx20'
own_tests=(
    "chip/chip.h@$cxx configuration_writes_test divider_checks_host exact_checks_host retune_checks_host outputs_test retune_test plan_test simavr_run avr_programs@"'^(Plan/(PlanRows|ExactPlanRows|Sweeps)\.|Retune/|Outputs[./]|(ConfigurationWrites|Writes|Clkin)[./]|targets\.(host|atmega328p)(\.exact|\.retune)?$)'
    "divider/divider.h@$cxx divider_checks_host divider_test simavr_run avr_programs@"'^(Divider|targets\.(host|atmega328p)$)'
    "divider/closest.h@$cxx closest_checks_host exact_checks_host closest_test@"'^(Closest|targets\.host\.(closest|exact)$)'
    "plan/plan.h@$cxx divider_checks_host exact_checks_host retune_checks_host retune_test plan_test millihertz_model_test simavr_run avr_programs@"'^(Plan/(PlanRows|ExactPlanRows|RefusedPlanRows|RefusedExactPlanRows|Sweeps)\.|Retune/|Model/|Millihertz|targets\.(host|atmega328p)(\.exact|\.retune)?$)'
    "registers/registers.h@$cxx i2c_test configuration_writes_test plan_test divider_checks_host simavr_run chip_check@"'^(Registers/|Plan/(PlanRows|RefusedPlanRows)\.|targets\.host$|ConfigurationWrites[./]|Writes[./]|I2c[./]|arduino\.(SetFrequency|Tune)$)'
    'app/main.cpp@report_test@^Program/'
    'app/close_stdout.cpp@report_test plan_cli_test@^(Program/|Plan/(WriteFaults|Program)\.)'
    'app/*.cpp@plan_cli_test@^(Plan/(Arguments|Problems|Program|WriteFaults|ChipCsv)\.|Plan(Csv|Help|Readme|Steps|ManPage)\.)'
    'man/*@man_test plan_cli_test@^(Man/|PlanManPage\.)'
    'i2c/i2c.h@i2c_test@^I2c[./]'
    "plan/outputs.h@$cxx outputs_test outputs_rule_test configuration_writes_test@"'^(Outputs|OutputsSample|WholeHertzSample|Rule|SingleOutputSample|EnumerationArithmetic|ConfigurationWrites|Writes)[./]'
    'registers/configuration.h@configuration_writes_test outputs_test simavr_run chip_check@^((ConfigurationWrites|Writes|Outputs|Clkin)[./]|arduino\.(Clocks|ClkinReference)$)'
    "plan/frequency.h@$cxx frequency_checks_host frequency_test simavr_run avr_programs@"'^(Frequency|Literal\.|targets\.(host|atmega328p)\.frequency$)'
    "calibration/record.h@$cxx record_test frequency_checks_host simavr_run avr_programs@"'^(Record|targets\.(host|atmega328p)\.frequency$)'
    'examples/*@simavr_run chip_check@^arduino\.STEM(\.|$)'
    'support/simavr_run.cpp@simavr_run chip_check avr_programs@^(arduino\.|targets\.atmega328p)'
)
default_labels='^(host|target)$'
# A test is slow when it took this long with no fault planted (an
# exhaustive sweep; not a sketch or a simulated core's checks, whose
# own faults they catch).
slow_seconds=8

# tests/mutants.sh [BUILD]: BUILD (from the checkout's root), the checkout's
# build of the test preset, whose whole suite has just passed.
passed_build=''
if (($#)); then
    passed_build=$(realpath "$1")
fi

# The copy sits in build/, so that ccache, with the checkout as its base
# directory, finds what a build of the checkout compiled (CI's test step,
# when it shares its cache); git looks no further up than the copy.
mkdir -p build
work=$(mktemp -d "$PWD/build/mutants.XXXXXX")
trap 'rm -rf "$work"' EXIT
export GIT_CEILING_DIRECTORIES=$PWD/build
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_DIR=${CCACHE_DIR:-$work/.ccache}
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
git ls-files -z | xargs -0 cp --parents -t "$work"
cd "$work"
# The copy is no git checkout: what needs one is left out. The host and
# target tests are the ones that can catch a fault in these sources.
cmake --preset test -DFRACDIV_REQUIRE_ALL_TESTS=OFF "${launcher[@]}" >/dev/null
# The targets of this configuration: a row's target that a missing tool
# left out is left out of its build.
declare -A known=()
known_targets=()
while read -r target; do
    known[$target]=1 known_targets+=("$target")
done < <(cmake --build --preset test --target help | sed -n 's/^\.\.\. \([^ ]*\).*$/\1/p')


# Each fault's own tests: own_targets and own_regex for its file.
find_own() {
    own_targets='' own_regex=''
    local row pattern
    for row in "${own_tests[@]}"; do
        IFS='@' read -r pattern own_targets own_regex <<<"$row"
        # shellcheck disable=SC2053 # the pattern is a glob
        if [[ $1 == $pattern ]]; then
            local stem=${1##*/} target kept=''
            own_regex=${own_regex//STEM/${stem%.*}}
            for target in $own_targets; do
                [[ -z ${known[$target]+set} ]] || kept+=" $target"
            done
            own_targets=$kept
            return
        fi
    done
    own_targets='' own_regex=''
}

# "number name" of each test of the labels.
listing() {
    ctest --preset test -N -L "$1" | sed -nE 's/^ *Test +#([0-9]+): (.*)$/\1 \2/p'
}

# Sorts the tests of the labels that have not passed yet for this fault
# into own_fast, other_fast, own_slow and other_slow.
declare -A slow=() passed=() name_of=()
sort_tests() {
    own_fast=() other_fast=() own_slow=() other_slow=()
    local number test
    while read -r number test; do
        name_of[$number]=$test
        [[ -z ${passed[$test]+set} ]] || continue
        if [[ -n $own_regex && $test =~ $own_regex ]]; then
            if [[ -n ${slow[$test]+set} ]]; then own_slow+=("$number"); else own_fast+=("$number"); fi
        elif [[ -n ${slow[$test]+set} ]]; then
            other_slow+=("$number")
        else
            other_fast+=("$number")
        fi
    done < <(listing "$labels")
}

# Runs the tests of these numbers, to the first failure; fails if one does,
# and notes the tests that failed in caught_by.
# (ctest's -I numbers every test, whatever its label: no -L beside it.)
run_tests() {
    (($#)) || return 0
    local numbers found
    numbers=$(IFS=,; echo "$*")
    found=$(ctest --preset test -N -I "0,0,0,$numbers" | sed -n 's/^Total Tests: //p')
    if [[ $found != "$#" ]]; then
        echo "mutants: $# tests chosen, ctest finds ${found:-none} of them"
        exit 1
    fi
    local status=0 number
    ctest --preset test -I "0,0,0,$numbers" --stop-on-failure >run 2>&1 || status=$?
    cat run >>log
    if ((status)); then
        found=$(sed -nE 's/^.* Test +#([0-9]+): .*\*\*\*.*$/\1/p' run)
        if [[ -z $found ]]; then
            tail -n 40 run
            echo "mutants: ctest failed, and no test of the run did"
            exit 1
        fi
        for number in $found; do
            caught_by[${name_of[$number]}]=1
        done
        return 1
    fi
    for number; do
        passed[${name_of[$number]}]=1
    done
}

# Builds these of the fault's own targets; they are faulted from here on.
build_own() {
    local target
    for target; do
        [[ " ${faulted[*]} " == *" $target "* ]] || faulted+=("$target")
    done
    cmake --build --preset test --target "$@" >>log 2>&1
}

# Whether these targets hold what the test of this number needs of the
# fault's own targets. One that the first listing did not hold (a program
# built with a fault may list its tests otherwise) needs every target.
built_for() {
    local test=${name_of[$1]} target
    shift
    [[ -n ${needs[$test]+set} ]] || return 1
    for target in ${needs[$test]}; do
        [[ " $* " == *" $target "* ]] || return 1
    done
    [[ -n ${takes_files[$test]+set} ]] || return 0
    for target in "${own[@]}"; do
        [[ -n ${run_by[$target]+set} || " $* " == *" $target "* ]] || return 1
    done
}

# The fault's own tests, fast then slow, with its file's targets built in
# their row's order: a run of targets that no test runs (the headers as
# each standard compiles them) is built on its own, its build the check;
# each other target is built when a fast test of the labels that now has
# every program it runs needs it, and those tests run. A target that no
# test of the labels needs is left to the full build. Returns 1 when a
# build fails, 2 when a test does.
run_own() {
    local unrun=() pending=() built=() ready=() wanted=() number i n=${#own[@]} target next
    for ((i = 0; i < n; i++)); do
        target=${own[i]} next=${own[i + 1]:-}
        if [[ -z ${run_by[$target]+set} ]]; then
            unrun+=("$target")
            [[ -z $next || -n ${run_by[$next]+set} ]] || continue
            build_own "${unrun[@]}" || return 1
            built+=("${unrun[@]}") unrun=()
        else
            pending+=("$target")
        fi
        wanted_by "${own_fast[@]}"
        ((${#ready[@]})) || continue
        if ((${#wanted[@]})); then
            build_own "${wanted[@]}" || return 1
            built+=("${wanted[@]}")
            # A program built with the fault may list its tests otherwise.
            sort_tests
            ready=()
            for number in "${own_fast[@]}"; do
                [[ -n ${passed[${name_of[$number]}]+set} ]] || ! built_for "$number" "${built[@]}" || ready+=("$number")
            done
        fi
        run_tests "${ready[@]}" || return 2
    done
    # The slow tests, and any fast one that runs a program of no target of
    # the row: the row's targets not built yet are built first.
    sort_tests
    if ((${#own_fast[@]} + ${#own_slow[@]})) && ((${#pending[@]})); then
        build_own "${pending[@]}" || return 1
        sort_tests
    fi
    run_tests "${own_fast[@]}" || return 2
    run_tests "${own_slow[@]}" || return 2
}

# For run_own: ready, those of these tests not yet passed that built and
# pending hold every program of; wanted, what they need of pending, which
# keeps the rest.
wanted_by() {
    local number target kept=()
    ready=() wanted=()
    for number; do
        [[ -z ${passed[${name_of[$number]}]+set} ]] || continue
        built_for "$number" "${built[@]}" "${pending[@]}" || continue
        ready+=("$number")
        for target in ${needs[${name_of[$number]}]}; do
            if [[ " ${pending[*]} " == *" $target "* && " ${wanted[*]} " != *" $target "* ]]; then
                wanted+=("$target")
            fi
        done
    done
    for target in "${pending[@]}"; do
        [[ " ${wanted[*]} " == *" $target "* ]] || kept+=("$target")
    done
    pending=("${kept[@]}")
}

# The targets whose programs each test runs, by its name: the targets that
# the paths of the build in its command name; every target, for one that
# names nothing of the build. takes_files holds the tests whose command
# names a file of the build that is no target's program (a cross build's
# firmware, a sketch's folder): they need the targets of their file's row
# that no test runs too. run_by holds the targets that some test runs. Read
# once the build has listed the GoogleTest programs' tests.
declare -A needs=() takes_files=() run_by=()
read_needs() {
    local line need='' files='' path target build_dir=$PWD/build/test
    while IFS= read -r line; do
        if [[ $line =~ ^\ *Test\ +#[0-9]+:\ (.*)$ ]]; then
            needs[${BASH_REMATCH[1]}]=${need:-${known_targets[*]}}
            [[ -z $files ]] || takes_files[${BASH_REMATCH[1]}]=1
            need='' files=''
        fi
        [[ $line =~ ^[0-9]+:\ Test\ command:\ (.*)$ ]] || continue
        while IFS= read -r path; do
            [[ $path == "$build_dir/"* ]] || continue
            target=${path##*/}
            if [[ -n ${known[$target]+set} ]]; then
                run_by[$target]=1 need+=" $target"
            else
                files=1
            fi
        done < <(tr '";= ' '\n' <<<"${BASH_REMATCH[1]}")
    done < <(ctest --preset test -N -V)
}

# With no fault planted, the suite builds and every test that is to catch
# one passes: a test that fails in a fault's run fails because of it. The
# run's times tell the slow tests. Given a build of the checkout whose suite
# has just passed (CI's), its times tell them, and the copy, built from the
# same sources, runs again after the faults, with none planted, the tests
# that caught one (caught_by), not the whole suite before them.
declare -A label_sets=() caught_by=()
for i in "${!mutant_name[@]}"; do
    labels=${mutant_labels[i]}
    label_sets[${labels:-$default_labels}]=1
done
every_label=$(printf '(%s)\n' "${!label_sets[@]}" | paste -sd '|')
costs=build/test/Testing/Temporary/CTestCostData.txt
[[ -z $passed_build ]] || costs=$passed_build/Testing/Temporary/CTestCostData.txt
if [[ -n $passed_build && ! -f $costs ]]; then
    echo "mutants: $passed_build holds no test times"
    exit 1
fi
unplanted() {
    cmake --build --preset test || return 1
    [[ -n $passed_build ]] || ctest --preset test -L "$every_label"
}
read_slow() {
    while IFS= read -r test; do
        slow[$test]=1
    done < <(awk -v limit="$slow_seconds" '$0 == "---" { exit } $NF + 0 >= limit { sub(/ [^ ]+ [^ ]+$/, ""); print }' "$costs")
}
[[ -z $passed_build ]] || read_slow
if ! unplanted >log 2>&1; then
    tail -n 40 log
    echo "mutants: the suite fails with no fault planted"
    exit 1
fi
[[ -n $passed_build ]] || read_slow
read_needs

escaped=0 early=0 late=0
# The targets built with a fault since the last clean build; "all" after a
# full build with one. No program built with an earlier fault may run for
# the next one: a fault whose own targets are others builds these again
# first, with no fault (from the cache, where ccache is installed).
faulted=()
for i in "${!mutant_name[@]}"; do
    name=${mutant_name[i]} file=${mutant_file[i]} text=${mutant_text[i]} fault=${mutant_fault[i]}
    labels=${mutant_labels[i]:-$default_labels}
    original=$(<"$file")
    if [[ $original != *"$text"* ]]; then
        echo "mutant $name: '$text' is no longer in $file"
        exit 1
    fi
    find_own "$file"
    passed=() name_of=()
    sort_tests
    if [[ -n $own_regex ]] && ((${#own_fast[@]} + ${#own_slow[@]} == 0)); then
        echo "mutant $name: no test of the labels $labels matches $own_regex, the tests of $file"
        exit 1
    fi
    # shellcheck disable=SC2206 # the targets are words
    own=($own_targets)
    # Each of this fault's own tests runs only once it has built every
    # program the test runs: a target built with an earlier fault is stale
    # only to a test that does not build it again, which one outside this
    # fault's own targets does not.
    stale=''
    for target in "${faulted[@]}"; do
        [[ " ${own[*]} " == *" $target "* ]] || stale=1
    done
    if [[ -n $stale ]]; then
        clean=(--target "${faulted[@]}")
        [[ ${faulted[*]} != all ]] || clean=()
        if ! cmake --build --preset test "${clean[@]}" >log 2>&1; then
            tail -n 40 log
            echo "mutants: the suite no longer builds with no fault planted"
            exit 1
        fi
        faulted=()
    fi

    printf '%s\n' "${original/"$text"/"$fault"}" >"$file"
    : >log
    started=$SECONDS
    caught=''
    if ((${#own_fast[@]} + ${#own_slow[@]})); then
        status=0
        run_own || status=$?
        ((status != 1)) || caught='by the build of its own tests'
        ((status != 2)) || caught='by its own tests'
    fi
    if [[ -z $caught ]]; then
        # The rest of its labels, on a full build.
        faulted=(all)
        if ! cmake --build --preset test >>log 2>&1; then
            caught='by the full build'
        else
            sort_tests
            run_tests "${other_fast[@]}" && run_tests "${other_slow[@]}" || caught='by the other tests'
        fi
        [[ -z $caught ]] || late=$((late + 1))
    else
        early=$((early + 1))
    fi
    if [[ -n $caught ]]; then
        echo "mutant $name: caught $caught, $((SECONDS - started))s"
    else
        echo "mutant $name: not caught"
        escaped=1
        if [[ $(listing "$labels" | wc -l) != "${#passed[@]}" ]]; then
            echo "mutants: $name ran ${#passed[@]} tests, not every one of the labels $labels"
            exit 1
        fi
    fi
    printf '%s\n' "$original" >"$file"
done
if ((${#caught_by[@]})) && [[ -n $passed_build ]]; then
    clean=(--target "${faulted[@]}")
    [[ ${#faulted[@]} != 0 && ${faulted[*]} != all ]] || clean=()
    if ! cmake --build --preset test "${clean[@]}" >log 2>&1; then
        tail -n 40 log
        echo "mutants: the suite no longer builds with no fault planted"
        exit 1
    fi
    numbers='' found=0
    while read -r number test; do
        [[ -z ${caught_by[$test]+set} ]] || numbers+=${numbers:+,}$number found=$((found + 1))
    done < <(listing "$every_label")
    # A test that only a program built with a fault listed (a case named by
    # what the faulted code computed) has no run without it.
    echo "mutants: $found of the ${#caught_by[@]} tests that caught a fault are listed with none planted"
    if ! ctest --preset test -I "0,0,0,$numbers" >log 2>&1; then
        tail -n 40 log
        echo "mutants: a test that caught a fault fails with no fault planted"
        exit 1
    fi
fi
echo "mutants: ${#mutant_name[@]} planted; $early caught by their own tests, $late later; ${SECONDS}s"
exit "$escaped"
