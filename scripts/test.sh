#!/usr/bin/env bash
# Builds every target of the build matrix, runs every suite and ends with the
# end of what each failure printed, then one summary: per target the test
# cases run, passed, failed and skipped and the wall time, then the totals.
# Exits non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

results=()
# What each failure printed, repeated just before the summary so that the
# end of the run says why it failed.
failures=build/failures.log
mkdir -p build
: >"$failures"
total_passed=0
total_failed=0
total_skipped=0

# Records one stage: record NAME RUN PASSED SECONDS [SKIPPED]. Cases run but
# neither passed nor skipped failed.
record() {
    local skipped=${5:-0}
    local failed=$(($2 - $3 - skipped))
    results+=("$(printf '%-20s %6d %7d %7d %7d %6ds' "$1" "$2" "$3" "$failed" "$skipped" "$4")")
    total_passed=$((total_passed + $3))
    total_failed=$((total_failed + failed))
    total_skipped=$((total_skipped + skipped))
}

# The value of attribute $2 on the root element of GoogleTest's XML report $1,
# 0 when it has none.
report_attribute() {
    local value
    value=$(grep -m1 '<testsuites ' "$1" | sed -n "s/.* $2=\"\\([0-9]*\\)\".*/\\1/p")
    echo "${value:-0}"
}

# The cases GoogleTest program NAME lists, run as ctest runs it (through the
# target's emulator, from its working folder), disabled ones apart, at least
# 1: LISTED_CASES
# CTEST_JSON NAME, CTEST_JSON being ctest's --show-only=json-v1 of its build.
listed_cases() {
    local count folder command
    mapfile -t command < <(jq -r --arg name "$2" \
        '.tests[] | select(.name == $name) | .command[]' <<<"$1")
    folder=$(jq -r --arg name "$2" '.tests[] | select(.name == $name) | .properties[]? |
        select(.name == "WORKING_DIRECTORY") | .value' <<<"$1")
    count=$(cd "${folder:-.}" && "${command[@]}" --gtest_list_tests 2>/dev/null | tr -d '\r' |
        awk '/^[^ ]/ { off = /^DISABLED_/ } /^  [^ ]/ && !off && !/^  DISABLED_/ { n++ }
             END { print n + 0 }')
    echo $((count > 0 ? count : 1))
}

# Counts the cases of the last ctest run in build folder $1, whose output is
# in the file $2, into run, passed and skipped. A case counts as passed only
# where a report says so: a GoogleTest program's XML report for its cases
# (those it skipped apart), ctest's "Passed" for a test of another kind. A
# GoogleTest program that left no report (it crashed or hung) fails every
# case it lists. A test ctest did not see pass fails at least one case, even
# when its report shows none (a crash or a leak found at exit); one ctest
# skipped without a report counts as one skipped case.
count_cases() {
    local build=$1 output=$2 info name gtest report cases failed skips ok
    run=0 passed=0 skipped=0
    info=$(ctest --test-dir "$build" --show-only=json-v1)
    while IFS=$'\t' read -r name gtest; do
        report=$build/gtest/$name.xml
        ok=0
        grep -Eq -- ": $name [. ]*Passed( |\$)" "$output" && ok=1
        if [[ -f $report ]]; then
            cases=$(($(report_attribute "$report" tests) - $(report_attribute "$report" disabled)))
            failed=$(($(report_attribute "$report" failures) + $(report_attribute "$report" errors)))
            skips=$(grep -c 'result="skipped"' "$report")
        elif grep -qx "[[:space:]]*[0-9]* - $name (Skipped)" "$output"; then
            cases=1 failed=0 skips=1 ok=1
        elif [[ $gtest == true ]]; then
            cases=$(listed_cases "$info" "$name") skips=0
            failed=$cases
        else
            cases=1 failed=$((1 - ok)) skips=0
        fi
        if ((failed == 0 && !ok)); then
            failed=1
            ((skips < cases)) || skips=$((skips - 1))
        fi
        run=$((run + cases))
        passed=$((passed + cases - failed - skips))
        skipped=$((skipped + skips))
    done < <(jq -r '.tests[] | [.name, ([.properties[]? | select(.name == "ENVIRONMENT") |
        .value[] | startswith("GTEST_OUTPUT=")] | any)] | @tsv' <<<"$info")
}

# The end of what each test that failed printed in ctest's output (read from
# standard input), headed by preset $1 and the test's name.
failed_output() {
    awk -v preset="$1" '
        function flush() {
            if (name != "") {
                print "== " preset ": " name
                for (k = n > 25 ? n - 24 : 1; k <= n; k++) print "  " line[k]
            }
            name = ""; n = 0
        }
        /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ { flush(); next }
        / Test +#[0-9]+: .*\*\*\*/ { flush(); name = $4; next }
        name != "" { line[++n] = $0 }
        END { flush() }'
}

# One stage: configures, builds and tests a preset. A failed configure or
# build counts as one failed case.
run_preset() {
    local preset=$1 build=build/$1 start=$SECONDS
    echo "== $preset"
    rm -rf "$build/gtest" "$build/Testing/Temporary/LastTestsFailed.log"
    if cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j2; then
        ctest --preset "$preset" | tee "$build/ctest.log"
        count_cases "$build" "$build/ctest.log"
        failed_output "$preset" <"$build/ctest.log" >>"$failures"
    else
        run=1 passed=0 skipped=0
        echo "$preset: configure or build failed" >>"$failures"
    fi
    record "$preset" "$run" "$passed" "$((SECONDS - start))" "$skipped"
}

# The installed framework as a plug-in developer meets it: each check of
# scripts/kit.sh counts as a case; the script failing outside its checks counts
# as one failure.
run_kit() {
    local start=$SECONDS log=build/kit.log status
    bash scripts/kit.sh | tee "$log"
    status=${PIPESTATUS[0]}
    run=$(grep -c '^\(PASS\|FAIL\) ' "$log") passed=$(grep -c '^PASS ' "$log")
    ((status == 0 || run > passed)) || run=$((run + 1))
    sed -n '/^FAIL /,/^PASS /p' "$log" | grep -v '^PASS ' | sed '1s/^/== kit\n/' >>"$failures"
    record kit "$run" "$passed" "$((SECONDS - start))"
}

# The fuzz targets, each for a bounded time; one that reports counts as failed.
run_fuzz() {
    local start=$SECONDS failed
    bash scripts/fuzz.sh "$1"
    failed=$?
    record linux-x86_64-fuzz 3 $((3 - failed)) "$((SECONDS - start))"
}

# The third-party plug-ins fxhost check is run on, and the FAIL checks allowed
# to remain among them, as "library check", each a fault of that plug-in
# shown by the calls a host makes, which the stage's closing note prints
# for every FAIL left. A race may not show on every run: an entry allows the
# FAIL, it does not require it.
thirdparty_packages=(dpf-plugins-vst zam-plugins zynaddsubfx-vst amsynth)
known_plugin_failures=(
    "ZamHeadX2-vst.so threads"
    "ZynAlienWah.so threads"
    "ZynPhaser.so threads"
    "ZynReverb.so threads"
    "ZynReverb.so texts"
)
# The calls that show each, after effOpen, a sample rate of 44100 and a
# largest block of 4096; "the interface thread" is a second thread writing
# while the audio thread processes blocks of 256 frames.
declare -A known_failure_calls=(
    ["ZamHeadX2-vst.so threads"]="switched on; before each block setParameter(0) (azimuth) on the audio thread, and meanwhile the interface thread writes setParameter(1) (elevation) once per block: both rebuild the convolution at once, SIGSEGV or \"double free or corruption\" within a few hundred blocks"
    ["ZynAlienWah.so threads"]="switched on; the interface thread writes setParameter(6) and reads effGetParamDisplay(6) once per block: SIGSEGV in processReplacing within 500 blocks"
    ["ZynPhaser.so threads"]="switched on; the interface thread writes setParameter(6) and reads effGetParamDisplay(6) once per block: SIGSEGV in processReplacing within 500 blocks"
    ["ZynReverb.so threads"]="switched on; the interface thread writes setParameter(1), (8) or (9) and reads its effGetParamDisplay once per block: SIGSEGV in processReplacing within 500 blocks"
    ["ZynReverb.so texts"]="off; setParameter(i, 1.0) for i = 0 to 9 in turn: the write to parameter 9 throws std::bad_alloc out of the plug-in, which aborts the host"
)

# Whether fxhost's JSON report $2 on library $1, from a run that exited with
# status $3, is a verdict that holds: a report of fxhost check with cases,
# failures exactly when the status says so, and each FAIL check a known one.
only_known_failures() {
    local library=$1 report=$2 status=$3 check known entry
    jq -e '.format == "fxhost-report" and .version == 1 and (.cases | length > 0)' \
        "$report" >/dev/null || return 1
    [[ $(jq '.summary.failed > 0' "$report") == "$( ((status == 1)) && echo true || echo false)" ]] ||
        return 1
    while read -r check; do
        known=0
        for entry in "${known_plugin_failures[@]}"; do
            [[ $entry == "$(basename "$library") $check" ]] && known=1
        done
        ((known)) || return 1
    done < <(jq -r '.cases[] | select(.level == "FAIL") | .name' "$report")
}

# fxhost check over every plug-in library of the third-party packages: each
# gets its verdict within the time limit, fxhost never crashes, and no FAIL
# remains but the known ones, as its JSON report says (kept in
# build/linux-x86_64/third-party/).
run_thirdparty() {
    local start=$SECONDS run=0 passed=0 library output report status check entry left=()
    local reports=build/linux-x86_64/third-party
    echo "== third-party plug-ins"
    rm -rf "$reports" && mkdir -p "$reports"
    while read -r library; do
        run=$((run + 1))
        report=$reports/$(basename "$library" .so).json
        output=$(timeout 900 build/linux-x86_64/fxhost check "$library" --json "$report" 2>&1)
        status=$?
        printf '%-40s %s\n' "$(basename "$library")" "$(tail -n 1 <<<"$output")"
        if ((status <= 1)) && only_known_failures "$library" "$report" "$status"; then
            passed=$((passed + 1))
            while read -r check; do
                left+=("$(basename "$library") $check")
            done < <(jq -r '.cases[] | select(.level == "FAIL") | .name' "$report")
        else
            printf '== third-party: %s\n%s\n' "$(basename "$library")" "$output" | tee -a "$failures"
        fi
    done < <(dpkg -L "${thirdparty_packages[@]}" | grep -E '^/usr/lib/vst/.+\.so$' | sort)
    if ((${#left[@]})); then
        echo "FAIL left, each a fault of the plug-in, with the calls that show it:"
        for entry in "${left[@]}"; do echo "  $entry: ${known_failure_calls[$entry]}"; done
    fi
    record third-party "$run" "$passed" "$((SECONDS - start))"
}

# fxhost on the plug-ins of every target, through each target's probe and
# runner: fxhost check --strict on the clip effect of each target, a render of
# one file through all four that must be bit-identical, fxhost compare of the
# clip effect of each other target against linux-x86_64's (any difference
# fails), and the check table on the faulty and quirk fixtures of both Windows
# targets (one guest, where one is needed, serves all of windows-x86 from
# build/windows-x86). Each check, the render and each comparison count as a
# case, the tables' cases by their reports.
probe_targets=(linux-x86_64 linux-i386 windows-x64 windows-x86)

clip_effect() {
    if [[ $1 == windows-* ]]; then echo "build/$1/clipfx.dll"; else echo "build/$1/clipfx.so"; fi
}

# Renders $input through the clip effect of every target into $out; each
# output must be the linux-x86_64 one, bit for bit.
render_everywhere() {
    local target
    for target in "${probe_targets[@]}"; do
        "$fxhost" render "$(clip_effect "$target")" "$input" "$out/$target.wav" "${settings[@]}" ||
            return 1
        cmp "$out/linux-x86_64.wav" "$out/$target.wav" || return 1
    done
}

# One case of the stage: probe_case STATUS NAME LOG counts it, and prints
# PASS, or FAIL with its log (kept for the end of the run too).
probe_case() {
    run=$((run + 1))
    if (($1 == 0)); then
        passed=$((passed + 1))
        echo "PASS  $2"
    else
        { echo "FAIL  $2"; sed 's/^/      /' "$3"; } | tee -a "$failures"
    fi
}

run_probes() {
    local start=$SECONDS fxhost=build/linux-x86_64/fxhost target input report limit
    local out=build/probes settings=(--param 0=0.4 --param 1=0.55 --param 2=0.7)
    echo "== fxhost on every target"
    rm -rf "$out"
    mkdir -p "$out"
    run=0 passed=0
    for target in "${probe_targets[@]}"; do
        "$fxhost" check --strict "$(clip_effect "$target")" >"$out/check-$target.log" 2>&1
        probe_case $? "check --strict $target" "$out/check-$target.log"
    done
    # The input: the demo signal driven past full scale, as a float file.
    input=$out/input.wav
    "$fxhost" render build/linux-x86_64/clipfx.so "$input" --param 0=1 --param 1=1 --param 2=1 \
        >"$out/render.log" 2>&1 && render_everywhere >>"$out/render.log" 2>&1
    probe_case $? "render bit-identical on ${probe_targets[*]}" "$out/render.log"
    for target in "${probe_targets[@]:1}"; do
        "$fxhost" compare build/linux-x86_64/clipfx.so "$(clip_effect "$target")" \
            >"$out/compare-$target.log" 2>&1
        probe_case $? "compare linux-x86_64 $target" "$out/compare-$target.log"
    done
    record probes "$run" "$passed" "$((SECONDS - start))"

    # Each check's time limit: the table's own, short for the hanging fixture;
    # for 32-bit Windows the default 60 s for every check, as its probe may
    # run in the guest, on an emulated processor, where every probe process
    # takes seconds to start: there each case runs its own checks alone.
    for target in windows-x64 windows-x86; do
        start=$SECONDS
        report=$out/$target-table.xml
        limit=()
        [[ $target == windows-x86 ]] && limit=(FXHOST_CHECK_TIMEOUT=60 FXHOST_CHECK_FOCUSED=1)
        env FXHOST_WINDOWS_FIXTURES="$PWD/build/$target/tests" GTEST_OUTPUT="xml:$report" \
            "${limit[@]}" \
            build/linux-x86_64/tests/fxhost_tests \
            --gtest_filter='CheckTest.EachFault*:CheckTest.LegitimateDesigns*'
        if [[ -f $report ]]; then
            run=$(report_attribute "$report" tests)
            passed=$((run - $(report_attribute "$report" failures) - $(report_attribute "$report" errors)))
        else
            run=1 passed=0
        fi
        if ((passed < run)); then
            echo "== check table $target"
            grep -o '<failure message="[^"]*"' "$report" 2>/dev/null | cut -c19- | head -n 20
        fi >>"$failures"
        record "check table $target" "$run" "$passed" "$((SECONDS - start))"
    done
}

# The crossing benchmark, once every target is built: a figure, not a case;
# its ratios are repeated after the summary.
measure_crossing() {
    echo "== crossing benchmark"
    build/linux-x86_64/crossing_bench | tee build/crossing.log
}

run_preset linux-x86_64
run_thirdparty
run_preset linux-x86_64-asan
run_preset linux-x86_64-tsan
run_preset linux-i386
run_preset windows-x64
run_preset windows-x86
run_probes
measure_crossing
run_kit
run_fuzz 20

if [[ -s $failures ]]; then
    echo
    echo "== what failed"
    cat "$failures"
fi
echo
echo "== summary"
if bash scripts/runs-i386.sh build/windows-x86; then
    echo "32-bit programs ran directly on this machine"
else
    echo "32-bit programs ran emulated: linux-i386 under qemu-i386-static, windows-x86 in the guest"
fi
sed -n '/^realtime factor/,$p' build/crossing.log 2>/dev/null
printf '%-20s %6s %7s %7s %7s %7s\n' target run passed failed skipped time
printf '%s\n' "${results[@]}"
printf '%-20s %6d %7d %7d %7d %6ds\n' total "$((total_passed + total_failed + total_skipped))" \
    "$total_passed" "$total_failed" "$total_skipped" "$SECONDS"
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
((total_failed == 0))
