/*
 * Builds the SVG as text in a fixed layout. lineChartSvg draws the frame first and the lines after
 * it, so that they lie over the grid, each followed by its legend entry in the same colour.
 * Attributes stand in single quotes, and the chart's own texts pass through htmlText. The y range
 * must not be empty, as heights are divided by it.
 */
#include "fxhost/scan/linechart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "fxhost/scan/htmltext.h"

namespace {
constexpr double kWidth = 260, kHeight = 160;
constexpr double kLeft = 46, kRight = 14, kTop = 24, kBottom = 32;
// Leaves a plot of 200 by 104 inside the margins.
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
constexpr std::array<const char*, 4> kColours{"#1f5fbf", "#d2452b", "#2b9a4a", "#8a3fb0"};

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string tick(double value) {
    char text[32];
    // A middle tick that rounding leaves a hair off zero would otherwise read like 1e-17.
    std::snprintf(text, sizeof text, "%.3g", std::fabs(value) < 1e-9 ? 0.0 : value);
    return text;
}

void frame(std::ostringstream& svg, const LineChart& chart) {
    for (int k = 0; k <= 2; ++k) {
        const double x = kLeft + k * kPlotWidth / 2;
        // SVG's y grows downwards, so k = 0, the lowest value, lies at the bottom: y is 128, 76
        // and 24 while x is 46, 146 and 246.
        const double y = kTop + (2 - k) * kPlotHeight / 2;
        svg << "<line x1='" << fixed(x) << "' y1='" << kTop << "' x2='" << fixed(x) << "' y2='"
            << kTop + kPlotHeight << "' stroke='#ddd'/>"
            << "<line x1='" << kLeft << "' y1='" << fixed(y) << "' x2='" << kLeft + kPlotWidth
            << "' y2='" << fixed(y) << "' stroke='#ddd'/>"
            << "<text x='" << fixed(x) << "' y='" << kTop + kPlotHeight + 13
            << "' text-anchor='middle'>" << tick(chart.xFrom + k * (chart.xTo - chart.xFrom) / 2)
            << "</text>"
            << "<text x='" << kLeft - 4 << "' y='" << fixed(y + 4) << "' text-anchor='end'>"
            << tick(chart.yFrom + k * (chart.yTo - chart.yFrom) / 2) << "</text>\n";
    }
    svg << "<rect x='" << kLeft << "' y='" << kTop << "' width='" << kPlotWidth << "' height='"
        << kPlotHeight << "' fill='none' stroke='#444'/>"
        << "<text x='" << kLeft + kPlotWidth / 2 << "' y='" << kHeight - 4
        << "' text-anchor='middle'>" << htmlText(chart.xUnit) << "</text>"
        << "<text x='4' y='" << kTop - 8 << "'>" << htmlText(chart.yUnit) << "</text>"
        << "<text x='" << kLeft + kPlotWidth / 2 << "' y='" << kTop - 8
        << "' text-anchor='middle' font-weight='bold'>" << htmlText(chart.title) << "</text>\n";
}

void line(std::ostringstream& svg, const LineChart& chart, const PictureLine& points,
          const char* colour) {
    std::string text;
    // Ends the current stretch of points, if there is one, and makes room for the next.
    const auto flush = [&] {
        if (!text.empty()) {
            svg << "<polyline fill='none' stroke='" << colour << "' stroke-width='1.5' points='"
                << text << "'/>\n";
        }
        text.clear();
    };
    const std::size_t count = points.y.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (!std::isfinite(points.y[k])) {
            // A value that is not finite breaks the line into two polylines, leaving a gap instead
            // of joining its neighbours.
            flush();
            continue;
        }
        const double shown = std::clamp<double>(points.y[k], chart.yFrom, chart.yTo);
        // The index alone sets x, skipped points included, so a gap keeps its width. With 5
        // points, k = 1 lies at 46 + 0.25 * 200 = 96; a single point lies at the left edge, which
        // avoids dividing by zero.
        const double px =
            kLeft + (count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 0.0) *
                        kPlotWidth;
        // With a range of -1 to 1, the value 0.5 lies a quarter of the way down: 24 + 0.25 * 104 =
        // 50.
        const double py = kTop + (chart.yTo - shown) / (chart.yTo - chart.yFrom) * kPlotHeight;
        text += (text.empty() ? "" : " ") + fixed(px) + "," + fixed(py);
    }
    flush();
}
} // namespace

std::string lineChartSvg(const LineChart& chart) {
    std::ostringstream svg;
    svg << "<svg width='" << kWidth << "' height='" << kHeight << "' viewBox='0 0 " << kWidth << " "
        << kHeight << "' font-family='sans-serif' font-size='10'>\n";
    frame(svg, chart);
    for (std::size_t k = 0; k < chart.lines.size(); ++k) {
        // The colours repeat from the fifth line on.
        const char* colour = kColours[k % kColours.size()];
        line(svg, chart, chart.lines[k], colour);
        // Legend entries stand one below the other inside the plot, at y = 36, 47, 58 and so on.
        svg << "<text x='" << kLeft + 6 << "' y='" << kTop + 12 + 11.0 * static_cast<double>(k)
            << "' fill='" << colour << "'>" << htmlText(chart.lines[k].name) << "</text>\n";
    }
    svg << "</svg>";
    return svg.str();
}
