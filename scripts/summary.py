"""The test command's summary: what each failed test printed (its end), then
per stage the tests run, passed, failed and skipped and the wall time, the
totals, and the closing line. A test counts as passed only where the stage's
JUnit report (ctest --output-junit) says so; a stage whose workflow failed
without a failing test in its report (a configure or build error, a test
that could not run) counts one failure more.

Usage: summary.py STAGES_TSV TOTAL_SECONDS
  STAGES_TSV holds a line per stage: workflow preset, exit status, seconds.
"""
import json
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TAIL = 25


def build_folder(configure_presets, name):
    """The build folder of a configure preset: its own binaryDir or the one it inherits."""
    preset = configure_presets[name]
    while "binaryDir" not in preset:
        preset = configure_presets[preset["inherits"]]
    folder = preset["binaryDir"].replace("${sourceDir}", str(ROOT))
    return Path(folder.replace("${presetName}", name))


def junit_reports():
    """The JUnit file each stage's test preset writes in its build folder, by stage."""
    presets = json.loads((ROOT / "CMakePresets.json").read_text(encoding="utf-8"))
    configure_presets = {preset["name"]: preset for preset in presets["configurePresets"]}
    return {
        test["name"]: build_folder(configure_presets, test["configurePreset"])
        / test["output"]["outputJUnitFile"]
        for test in presets["testPresets"]
        if "outputJUnitFile" in test.get("output", {})
    }


def count(stage, status, report):
    """Run, passed, failed, skipped and the failed tests' output of one stage."""
    run = passed = failed = skipped = 0
    failures = []
    if report.is_file():
        for case in ElementTree.parse(report).getroot().iter("testcase"):
            run += 1
            if case.find("failure") is not None or case.get("status") == "fail":
                failed += 1
                output = case.findtext("system-out") or ""
                failures.append((case.get("name"), output.splitlines()[-TAIL:]))
            elif case.find("skipped") is not None:
                skipped += 1
            else:
                passed += 1
    if status != 0 and failed == 0:
        run += 1
        failed += 1
        failures.append(("the stage itself", [f"exited with {status}: see build/{stage}.log"]))
    return run, passed, failed, skipped, failures


def main():
    stages_file, seconds = sys.argv[1], int(sys.argv[2])
    reports = junit_reports()
    rows = []
    for line in Path(stages_file).read_text(encoding="utf-8").splitlines():
        stage, status, took = line.split("\t")
        rows.append((stage, int(took), *count(stage, int(status), reports[stage])))

    for stage, _, _, _, _, _, failures in rows:
        for name, lines in failures:
            print(f"== {stage}: {name}")
            for text in lines:
                print(f"  {text}")

    header = f"{'stage':<20} {'run':>6} {'passed':>7} {'failed':>7} {'skipped':>7} {'time':>7}"
    print(header)
    totals = [0, 0, 0, 0]
    for stage, took, run, passed, failed, skipped, _ in rows:
        print(f"{stage:<20} {run:>6} {passed:>7} {failed:>7} {skipped:>7} {took:>6}s")
        totals = [a + b for a, b in zip(totals, (run, passed, failed, skipped))]
    run, passed, failed, skipped = totals
    print(f"{'total':<20} {run:>6} {passed:>7} {failed:>7} {skipped:>7} {seconds:>6}s")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
