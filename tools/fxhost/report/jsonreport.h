// The report as JSON: the run and each case with its level, detail,
// duration, seed, the plug-in's output and the command that reproduces it.
// The layout is versioned; docs/reports.md documents it.
#pragma once

#include <ostream>

#include "fxhost/report/report.h"

// The version of the layout writeJsonReport writes.
constexpr int kJsonReportVersion = 1;

void writeJsonReport(std::ostream& out, const Report& report);
