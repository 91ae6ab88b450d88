"""fxhost check --junit, read back as CI systems read it: the report's cases
and failures agree with the lines fxhost printed, on the clip effect and on
faulty test plug-ins.

Usage: junit_report_test.py FXHOST CLIPFX FIXTURES_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

from junitparser import Failure, JUnitXml

FXHOST, CLIPFX, FIXTURES = sys.argv[1:4]

LINE = re.compile(r"^(PASS|WARN|FAIL)  (\S+(?: \S+)*)  +(.*)$")
SEED = re.compile(r"^checking .*, seed (\d+)$")
REPRODUCE = "; reproduce: "


def printed(out):
    """The seed and the check lines: (level, name, detail, reproduce)."""
    seed, lines = None, []
    for text in out.splitlines():
        if m := SEED.match(text):
            seed = m.group(1)
        elif m := LINE.match(text):
            level, name, detail = m.groups()
            reproduce = ""
            if level == "FAIL" and REPRODUCE in detail:
                detail, reproduce = detail.rsplit(REPRODUCE, 1)
            lines.append((level, name, detail, reproduce))
    return seed, lines


def fixture(name):
    return os.path.join(FIXTURES, name + ".so")


# The plug-in, the options, and what a case printed, by check name.
CASES = [
    (CLIPFX, ["--strict"], {}),
    (fixture("fault_nanOnSilence"), [], {}),
    (fixture("fault_crashOnVendorSpecific"), [], {"opcodes": "faulty: no vendor-specific calls\n"}),
    (fixture("fault_longDisplay"), ["--strict", "--skip", "realtime"], {}),
    (fixture("fault_wrongMagic"), [], {}),
]


class JunitReportTest(unittest.TestCase):
    def test_the_report_agrees_with_the_printed_lines(self):
        for plugin, options, outputs in CASES:
            with self.subTest(plugin=os.path.basename(plugin), options=options), \
                    tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "report.xml")
                run = subprocess.run([FXHOST, "check", plugin, "--junit", path] + options,
                                     capture_output=True, text=True, check=False)
                seed, lines = printed(run.stdout)
                failures = sum(1 for line in lines if line[0] == "FAIL")
                self.assertEqual(run.returncode, 1 if failures else 0, run.stderr)
                self.assertTrue(lines, run.stdout)

                suites = list(JUnitXml.fromfile(path))
                self.assertEqual(len(suites), 1)
                suite = suites[0]
                self.assertEqual(suite.tests, len(lines))
                self.assertEqual(suite.failures, failures)
                self.assertEqual(suite.errors, 0)
                properties = {p.name: p.value for p in suite.properties()}
                self.assertEqual(properties["seed"], seed)
                self.assertEqual(properties["plugin"], plugin)

                cases = list(suite)
                self.assertEqual([c.name for c in cases], [line[1] for line in lines])
                for case, (level, name, detail, reproduce) in zip(cases, lines):
                    failed = [r for r in case.result if isinstance(r, Failure)]
                    if level == "FAIL":
                        self.assertEqual(len(failed), 1, name)
                        self.assertEqual(failed[0].message, detail)
                        self.assertEqual(failed[0].text, detail + "\nreproduce: " + reproduce)
                    else:
                        self.assertEqual(case.result, [], name)
                    self.assertEqual(case.system_out, outputs.get(name), name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
