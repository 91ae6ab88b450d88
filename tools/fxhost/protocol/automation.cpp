/*
 * Keeps a lane's points sorted by frame and finds values and block cuts by binary search. The sort
 * in the constructor is what every later search relies on.
 */
#include "fxhost/protocol/automation.h"

#include <algorithm>

namespace {
bool before(const AutomationPoint& a, const AutomationPoint& b) { return a.frame < b.frame; }
} // namespace

std::optional<Shape> shapeNamed(const std::string& name) {
    if (name == "step") return Shape::step;
    if (name == "line") return Shape::line;
    return std::nullopt;
}

const char* shapeName(Shape shape) { return shape == Shape::step ? "step" : "line"; }

AutomationLane::AutomationLane(std::int32_t parameter, std::vector<AutomationPoint> points)
    : index(parameter), points(std::move(points)) {
    // Stable, so points at the same frame keep their given order and valueAt can pick the last.
    std::stable_sort(this->points.begin(), this->points.end(), before);
}

std::optional<float> AutomationLane::valueFor(long long from, long long to) const {
    // The point before this one is the last ahead of to. With points at 10 and 50, block [0, 64)
    // takes the value at 50; block [64, 128) has none inside and takes the value at 64.
    const auto inside =
        std::lower_bound(points.begin(), points.end(), AutomationPoint{to, 0, {}}, before);
    const bool pointInside = inside != points.begin() && std::prev(inside)->frame >= from;
    return valueAt(pointInside ? std::prev(inside)->frame : from);
}

std::optional<long long> AutomationLane::pointAfter(long long from, long long to) const {
    const auto next =
        std::upper_bound(points.begin(), points.end(), AutomationPoint{from, 0, {}}, before);
    if (next == points.end() || next->frame >= to) return std::nullopt;
    return next->frame;
}

std::optional<float> AutomationLane::valueAt(long long frame) const {
    const auto next =
        std::upper_bound(points.begin(), points.end(), AutomationPoint{frame, 0, {}}, before);
    if (next == points.begin()) return std::nullopt;
    const AutomationPoint& point = *std::prev(next);
    if (point.shape == Shape::step || next == points.end()) return point.value;
    // next lies strictly after frame, so the divisor is never 0. A line from 0 at frame 100 to 1
    // at frame 200 gives 0.25 at frame 125.
    const double along =
        static_cast<double>(frame - point.frame) / static_cast<double>(next->frame - point.frame);
    return static_cast<float>(point.value +
                              (static_cast<double>(next->value) - point.value) * along);
}
