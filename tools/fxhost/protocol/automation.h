// Parameter automation for a render: each lane moves one parameter through
// points in time, holding a point's value until the next (a step) or moving
// in a straight line to it (a line). Before its first point a lane writes
// nothing; after its last it holds that point's value.
//
// A render writes each lane's value before a block as hosts deliver
// automation: a point inside a block lands on the block's first frame, and a
// line is sampled there; with split blocks the render cuts its blocks at the
// points, so that each lands on its own frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Shape { step, line };

// "step" or "line".
std::optional<Shape> shapeNamed(const std::string& name);
const char* shapeName(Shape shape);

struct AutomationPoint {
    long long frame;
    float value;
    Shape shape; // how the value goes on to the next point
};

inline bool operator==(const AutomationPoint& a, const AutomationPoint& b) {
    return a.frame == b.frame && a.value == b.value && a.shape == b.shape;
}

// A point of an automation file as it travels to the probe, its parameter
// still named as the file names it (an index or a name), which only the
// plug-in can resolve.
struct AutomationEntry {
    int line; // in the file, for messages
    std::string parameter;
    AutomationPoint point;
};

inline bool operator==(const AutomationEntry& a, const AutomationEntry& b) {
    return a.line == b.line && a.parameter == b.parameter && a.point == b.point;
}

class AutomationLane {
public:
    // Points in any order; of two at the same frame, the later one holds.
    AutomationLane(std::int32_t parameter, std::vector<AutomationPoint> points);

    std::int32_t parameter() const noexcept { return index; }
    // The value the block [from, to) is given: the lane's value at its last
    // point inside the block, or else at its first frame; nothing before the
    // lane's first point.
    std::optional<float> valueFor(long long from, long long to) const;
    // The first point after from and before to, where split blocks end.
    std::optional<long long> pointAfter(long long from, long long to) const;

private:
    std::optional<float> valueAt(long long frame) const;

    std::int32_t index;
    std::vector<AutomationPoint> points;
};
