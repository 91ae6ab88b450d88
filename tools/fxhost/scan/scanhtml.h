// The page of a scan (--html): one self-contained HTML file that any browser
// opens from disk, fetching nothing (its style and script inline). A row per
// library as the table has it; per plug-in its checks with their reproduce
// commands, its transfer curve and the levels of its demo render as inline
// SVG; checkboxes that show only the FAIL or WARN rows, also set by the
// address's fragment (page.html#fail, #warn, #fail,warn), so that a link
// opens the page filtered.
#pragma once

#include <ostream>

#include "fxhost/scan/scanreport.h"

void writeScanHtml(std::ostream& out, const ScanRun& run);
