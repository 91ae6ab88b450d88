// The report in the JUnit XML layout that CI systems read: one test suite
// per run, one test case per case, a failure element for each FAIL with its
// detail and the command that reproduces it, and what the plug-in printed as
// the case's standard output. Every case carries its level, detail and seed
// as properties, so a WARN is kept too.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/report/report.h"

void writeJunitReport(std::ostream& out, const Report& report);
// Several runs, a test suite each, in one document: the outer element is
// named name and adds up their counts; seconds is the time of them all.
void writeJunitSuites(std::ostream& out, const std::string& name,
                      const std::vector<Report>& reports, double seconds);
