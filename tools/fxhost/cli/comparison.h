// What fxhost compare holds two builds of a plug-in to, one aspect at a time
// (the record, the texts, the displays, the programs, the chunks, a render):
// each aspect gives what it compared and every difference it found, where,
// with A's value and B's.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fxhost/audio/tolerance.h"
#include "fxhost/client/probeclient.h"

struct Difference {
    std::string where;
    std::string a;
    std::string b;
};

class Aspect {
public:
    // How many differences an aspect keeps to show; the rest are counted.
    static constexpr std::size_t kShown = 10;

    explicit Aspect(std::string name) : name(std::move(name)) {}

    void add(std::string where, std::string a, std::string b);
    bool same() const noexcept { return count == 0; }

    std::string name;
    // What was compared, or how much differed.
    std::string detail;
    // The first kShown differences, and how many there are in all.
    std::vector<Difference> shown;
    long long count = 0;
};

// The record's fields but the initial delay, and the numbers a host asks for (vendor and interface
// versions, category).
Aspect compareRecord(const PluginInfo& a, const PluginInfo& b);
// The initial delay each build reports.
Aspect compareLatency(const PluginInfo& a, const PluginInfo& b);
// The effect, vendor, product and program names, and each parameter's name,
// label, value and display as a fresh instance has them.
Aspect compareTexts(const PluginInfo& a, const PluginInfo& b);
// Each parameter's display and label at each value of the grid.
Aspect compareDisplays(const PluginInfo& a, const PluginInfo& b);
// Each program's name, and what effGetProgramNameIndexed answered.
Aspect comparePrograms(const PluginInfo& a, const PluginInfo& b);
// The bank and program chunks of fresh instances, byte for byte.
Aspect compareChunks(const PluginInfo& a, const PluginInfo& b);
// An instance given the other build's chunk against the instance the chunk
// came from: the parameters' values and displays, the program name and the
// chunk read back.
void compareRestored(Aspect& aspect, const std::string& kind, const PluginInfo& a,
                     const PluginInfo& b);
// Two renders of one signal at one setting: each sample must agree within
// the tolerance (bit for bit by default).
void compareRenders(Aspect& aspect, const RenderResult& a, const RenderResult& b,
                    const Tolerance& tolerance);
// How a render of the same input in other blocks departs from one in the
// usual blocks: "same", or how many samples differ and the first of them.
std::string departure(const RenderResult& usual, const RenderResult& other,
                      const Tolerance& tolerance);

// Writes an aspect to out as compare prints it: SAME or DIFF, its name and
// detail, each difference shown and how many more there are.
void printAspect(std::FILE* out, const Aspect& aspect);
