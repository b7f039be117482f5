#!/usr/bin/env bash
# Plants known faults in a copy of the sources, one at a time, and fails
# unless the suite (its build or its tests) catches every one of them.
# Each fault's tests stop at the first failure, the likeliest first: the
# mutated file's own tests, fast then slow, built alone; then, on a full
# build, the other fast tests of its labels and the other slow ones. A fault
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

# mutated file (a pattern) @ the targets that build its own tests and every
# program those tests run, built in this order @ the regex of the tests'
# names (STEM: the file's name without folder and extension). A file with no
# row has no tests of its own. headers_cxx* fold the case tables at compile
# time: the quickest to fail.
cxx='headers_cxx11 headers_cxx14 headers_cxx17 headers_cxx20'
own_tests=(
    "chip/chip.h@$cxx plan_test retune_test outputs_test configuration_writes_test divider_checks_host exact_checks_host retune_checks_host simavr_run avr_programs@"'^(Plan/(PlanRows|ExactPlanRows|Sweeps)\.|Retune/|Outputs[./]|(ConfigurationWrites|Writes|Clkin)[./]|targets\.(host|atmega328p)(\.exact|\.retune)?$)'
    "divider/divider.h@$cxx divider_test divider_checks_host simavr_run avr_programs@"'^(Divider|targets\.(host|atmega328p)$)'
    "divider/closest.h@$cxx closest_test closest_checks_host exact_checks_host@"'^(Closest|targets\.host\.(closest|exact)$)'
    "plan/plan.h@$cxx plan_test retune_test millihertz_model_test divider_checks_host exact_checks_host retune_checks_host simavr_run avr_programs@"'^(Plan/(PlanRows|ExactPlanRows|RefusedPlanRows|RefusedExactPlanRows|Sweeps)\.|Retune/|Model/|Millihertz|targets\.(host|atmega328p)(\.exact|\.retune)?$)'
    "registers/registers.h@$cxx plan_test divider_checks_host configuration_writes_test i2c_test simavr_run chip_check@"'^(Registers/|Plan/(PlanRows|RefusedPlanRows)\.|targets\.host$|ConfigurationWrites[./]|Writes[./]|I2c[./]|arduino\.(SetFrequency|Tune)$)'
    'app/main.cpp@report_test@^Program/'
    'app/close_stdout.cpp@report_test plan_cli_test@^(Program/|Plan/(WriteFaults|Program)\.)'
    'app/*.cpp@plan_cli_test@^(Plan/(Arguments|Problems|Program|WriteFaults|ChipCsv)\.|Plan(Csv|Help|Readme|Steps|ManPage)\.)'
    'man/*@man_test plan_cli_test@^(Man/|PlanManPage\.)'
    'i2c/i2c.h@i2c_test@^I2c[./]'
    "plan/outputs.h@$cxx outputs_test outputs_rule_test configuration_writes_test@"'^(Outputs|OutputsSample|Rule|SingleOutputSample|EnumerationArithmetic|ConfigurationWrites|Writes)[./]'
    'registers/configuration.h@outputs_test configuration_writes_test simavr_run chip_check@^((ConfigurationWrites|Writes|Outputs|Clkin)[./]|arduino\.(Clocks|ClkinReference)$)'
    "plan/frequency.h@$cxx frequency_test frequency_checks_host simavr_run avr_programs@"'^(Frequency|Literal\.|targets\.(host|atmega328p)\.frequency$)'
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
while read -r target; do
    known[$target]=1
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

# Runs the tests of these numbers, to the first failure; fails if one does.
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
    ctest --preset test -I "0,0,0,$numbers" --stop-on-failure >>log 2>&1 || return 1
    local number
    for number; do
        passed[${name_of[$number]}]=1
    done
}

# With no fault planted, the suite builds and every test that is to catch
# one passes: a test that fails in a fault's run fails because of it. The
# run's times tell the slow tests. Given a build of the checkout whose suite
# has just passed (CI's), its times tell them, and the copy runs its fast
# tests alone.
declare -A label_sets=()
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
    if [[ -z $passed_build ]]; then
        ctest --preset test -L "$every_label"
    else
        labels=$every_label own_regex=''
        sort_tests
        run_tests "${other_fast[@]}"
    fi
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
    if ((${#faulted[@]})) && [[ ${faulted[*]} != "${own[*]}" ]]; then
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
        # Its own tests, built with the programs that they run.
        faulted=("${own[@]}")
        if ((${#own[@]})) && ! cmake --build --preset test --target "${own[@]}" >>log 2>&1; then
            caught='by the build of its own tests'
        else
            sort_tests
            run_tests "${own_fast[@]}" && run_tests "${own_slow[@]}" || caught='by its own tests'
        fi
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
echo "mutants: ${#mutant_name[@]} planted; $early caught by their own tests, $late later; ${SECONDS}s"
exit "$escaped"
