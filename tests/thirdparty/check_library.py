"""fxhost check on another maker's plug-in library: it passes when fxhost
gives its verdict within the time limit and every FAIL in its JSON report is a
known fault of that library, listed in the known-faults file with the calls
that show it.

Usage: check_library.py FXHOST LIBRARY KNOWN_FAULTS REPORT
"""
import json
import os
import subprocess
import sys


def known_faults(path, library):
    """The checks listed as faults of the library, with the calls that show each."""
    faults = {}
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            if line.startswith("#") or not line.strip():
                continue
            name, check, calls = line.rstrip("\n").split("\t")
            if name == library:
                faults[check] = calls
    return faults


def main():
    fxhost, library, listing, report = sys.argv[1:5]
    name = os.path.basename(library)
    faults = known_faults(listing, name)
    run = subprocess.run([fxhost, "check", library, "--json", report], check=False)
    if run.returncode > 1:
        print(f"fxhost check ended with status {run.returncode}: no verdict")
        return 1
    with open(report, encoding="utf-8") as text:
        verdict = json.load(text)
    if verdict.get("format") != "fxhost-report" or verdict.get("version") != 1:
        print(f"{report} is no fxhost report of version 1")
        return 1
    if not verdict["cases"]:
        print(f"{report} holds no case")
        return 1
    failed = [case["name"] for case in verdict["cases"] if case["level"] == "FAIL"]
    if bool(failed) != (run.returncode == 1):
        print(f"exit status {run.returncode} does not agree with {len(failed)} FAIL in {report}")
        return 1
    unknown = [check for check in failed if check not in faults]
    for check in failed:
        if check in faults:
            print(f"known fault of {name}, {check}: {faults[check]}")
    if unknown:
        print(f"FAIL not known as a fault of {name}: {', '.join(unknown)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
