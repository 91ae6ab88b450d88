// A small line chart as inline SVG for scan's page: lines of evenly spaced
// points, a frame, three ticks on each axis, a title and a legend. Sized for
// a page of hundreds of them; its points have one decimal.
#pragma once

#include <string>
#include <vector>

#include "fxhost/scan/pictures.h"

struct LineChart {
    std::string title;
    std::string xUnit;
    std::string yUnit;
    // Each line's points are evenly spaced from xFrom to xTo.
    double xFrom = 0.0;
    double xTo = 1.0;
    // The range shown; points beyond it are drawn at its edge.
    double yFrom = -1.0;
    double yTo = 1.0;
    std::vector<PictureLine> lines;
};

// An <svg> element without namespace declaration, as HTML takes it.
std::string lineChartSvg(const LineChart& chart);
