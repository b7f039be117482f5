#!/usr/bin/env bash
# run_without_googletest.sh SOURCE WORK EXPECTED_REPORT
#
# The README's run command needs no test framework: in a copy of the tree,
# within a mount namespace that hides GoogleTest's headers, CMake package and
# sources, as on a machine that lacks them, it builds and runs the program,
# whose report must be EXPECTED_REPORT. The same namespace first proves that
# GoogleTest is hidden: the test preset fails to configure there.
set -euo pipefail
source=$1 work=$2 expected=$3

# The command as the README shows it: the first line of the first block under
# "## Quick start".
command=$(awk '/^## / { run = ($0 == "## Quick start") } run && /^```/ { if (block) exit; block = 1; next }
    run && block { print; exit }' "$source/README.md")
[[ -n $command ]] || { echo "README.md shows no run command under '## Quick start'"; exit 1; }

rm -rf "$work"
mkdir -p "$work/tree"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/tree" -xf -

# A user namespace lets a user who is not root mount too.
namespace=(unshare --mount --propagation private)
if ((EUID != 0)); then
    namespace=(unshare --user --map-root-user --mount --propagation private)
fi
hidden=(/usr/include/gtest /usr/include/gmock /usr/src/googletest /usr/src/gtest
    /usr/lib/*/cmake/GTest /usr/lib/cmake/GTest)
"${namespace[@]}" bash -euo pipefail -c '
    for folder in "${@:3}"; do
        if [[ -d $folder ]]; then mount -t tmpfs none "$folder"; fi
    done
    cd "$1"
    if cmake --preset test >/dev/null 2>&1; then
        echo "GoogleTest is still found" >&2
        exit 1
    fi
    rm -rf build
    eval "$2"
' _ "$work/tree" "$command" "${hidden[@]}" >"$work/output"
cat "$work/output"
# The report ends what the command prints, after CMake's own lines.
report=$(tail -n "$(wc -l <"$expected")" "$work/output")
if [[ $report != "$(<"$expected")" ]]; then
    printf 'the run command printed:\n%s\nnot:\n%s\n' "$report" "$(<"$expected")"
    exit 1
fi
echo "the run command, with GoogleTest hidden, printed the expected report"
