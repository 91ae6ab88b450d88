/*
 * Counts matching cases in one pass over the report, giving zero for an empty one.
 */
#include "fxhost/report/report.h"

#include <algorithm>

int countLevel(const Report& report, Level level) {
    return static_cast<int>(std::count_if(report.cases.begin(), report.cases.end(),
                                          [&](const ReportCase& c) { return c.level == level; }));
}
