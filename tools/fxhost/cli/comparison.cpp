/*
 * Holds two readings or renders of a plug-in against each other and gathers what differs in an
 * Aspect. Most values are first turned into text and the texts compared, so the formatting decides
 * what counts as equal; chunks are compared as raw bytes and samples through agrees. An item one
 * side lacks reads as the bare word none, which quoted text cannot be mistaken for. Differences
 * are recorded through Aspect::add, which keeps the count that same and printAspect rely on.
 * compareRestored and compareRenders add to an aspect the caller supplies, while the other
 * comparisons return a new one.
 */
#include "fxhost/cli/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "fxhost/names.h"

namespace {
const std::string kNone = "none";

// Escapes whatever is not printable ASCII, so the UTF-8 letter é comes out as "\xC3\xA9". The
// quote and the backslash are escaped too (a backslash becomes \x5C), so two different texts never
// give the same result, which matters because callers compare the results.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and print as FFFFFFC3
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            result += hex;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

// "1 parameter", "3 parameters".
std::string counted(std::size_t count, const std::string& what) {
    // Zero takes the plural, and what must be a noun that only needs an s.
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Nine significant digits are enough to tell any two different finite floats apart; 0.1f gives
// 0.100000001.
std::string sampleText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The result is both shown and compared. For the four-character codes the decimal value follows,
// so two codes stay distinct even if their characters look alike.
std::string recordValue(const std::string& field, long long value) {
    const auto code = static_cast<VstInt32>(value);
    if (field == "magic" || field == "uniqueID") {
        return fourCharText(code) + " (" + std::to_string(value) + ")";
    }
    if (field == "flags") {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
        return std::string(hex) + " (" + flagNames(code) + ")";
    }
    return std::to_string(value);
}

// Every key of either map, each compared by its text.
template <typename Value, typename Text>
void compareMaps(Aspect& aspect, const std::string& prefix, const std::map<std::string, Value>& a,
                 const std::map<std::string, Value>& b, Text text) {
    // The set merges the keys of both maps, so a key found in both is visited once and differences
    // come out in sorted key order.
    std::set<std::string> keys;
    for (const auto& entry : a) keys.insert(entry.first);
    for (const auto& entry : b) keys.insert(entry.first);
    for (const std::string& key : keys) {
        const auto inA = a.find(key);
        const auto inB = b.find(key);
        // The text callback runs only for a key that was found, so it never has to deal with a
        // missing value.
        const std::string textA = inA == a.end() ? kNone : text(key, inA->second);
        const std::string textB = inB == b.end() ? kNone : text(key, inB->second);
        if (textA != textB) aspect.add(prefix + key, textA, textB);
    }
}

// Both texts, or "none" for a side that has no such item.
void compareItem(Aspect& aspect, const std::string& where, bool inA, const std::string& a, bool inB,
                 const std::string& b) {
    // The text of an absent side is ignored, so callers may pass anything for it. Two absent sides
    // count as equal.
    const std::string& textA = inA ? a : kNone;
    const std::string& textB = inB ? b : kNone;
    if (textA != textB) aspect.add(where, textA, textB);
}

// Goes on to the end of the longer list: with 3 parameters in A and 5 in B, parameters 3 and 4 are
// reported with none for A. withTexts adds the names and labels to the values and displays.
void compareParameters(Aspect& aspect, const std::string& prefix,
                       const std::vector<ParameterInfo>& a, const std::vector<ParameterInfo>& b,
                       bool withTexts) {
    for (std::size_t index = 0; index < std::max(a.size(), b.size()); ++index) {
        const bool inA = index < a.size();
        const bool inB = index < b.size();
        // Gives pa and pb something to refer to past the end of a list; its contents are never
        // shown, since inA or inB is false then.
        const ParameterInfo none{0.0f, "", "", ""};
        const ParameterInfo& pa = inA ? a[index] : none;
        const ParameterInfo& pb = inB ? b[index] : none;
        const std::string where = prefix + "parameter " + std::to_string(index) + " ";
        if (withTexts) {
            compareItem(aspect, where + "name", inA, quoted(pa.name), inB, quoted(pb.name));
            compareItem(aspect, where + "label", inA, quoted(pa.label), inB, quoted(pb.label));
        }
        compareItem(aspect, where + "value", inA, shortestText(pa.value), inB,
                    shortestText(pb.value));
        compareItem(aspect, where + "display", inA, quoted(pa.display), inB, quoted(pb.display));
    }
}

// Gives the size and, if at lies inside the chunk, the byte there: "4 bytes, byte 2 is 0x7F". An
// offset at or past the end gives the size alone.
std::string chunkText(const std::string& chunk, std::size_t at) {
    std::string text = std::to_string(chunk.size()) + " bytes";
    if (at < chunk.size()) {
        char byte[48];
        std::snprintf(byte, sizeof byte, ", byte %zu is 0x%02X", at,
                      static_cast<unsigned char>(chunk[at]));
        text += byte;
    }
    return text;
}

// Adds at most one difference per pair, at the first byte that departs. When one chunk is the
// start of the other, at stops at the shorter size: "ab" against "abc" reads "2 bytes" and "3
// bytes, byte 2 is 0x63".
void compareChunk(Aspect& aspect, const std::string& where, const std::string& a,
                  const std::string& b) {
    if (a == b) return;
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    aspect.add(where, chunkText(a, at), chunkText(b, at));
}

} // namespace

// The count grows even when the list is full, so same and the number of differences left out stay
// right while the stored texts stay bounded.
void Aspect::add(std::string where, std::string a, std::string b) {
    if (shown.size() < kShown) shown.push_back({std::move(where), std::move(a), std::move(b)});
    ++count;
}

Aspect compareRecord(const PluginInfo& a, const PluginInfo& b) {
    Aspect aspect("record");
    // The initial delay is an aspect of its own.
    const auto withoutDelay = [](std::map<std::string, long long> fields) {
        // fields is a copy taken by value, so the erase leaves the caller's record as it was.
        fields.erase("initialDelay");
        return fields;
    };
    compareMaps(aspect, "", withoutDelay(a.record), withoutDelay(b.record), recordValue);
    compareMaps(aspect, "", a.numbers, b.numbers,
                [](const std::string&, long long value) { return std::to_string(value); });
    // The counts are A's; a field or number only B has still shows up as a difference.
    aspect.detail = counted(withoutDelay(a.record).size(), "field") + " and " +
                    counted(a.numbers.size(), "number");
    return aspect;
}

Aspect compareLatency(const PluginInfo& a, const PluginInfo& b) {
    Aspect aspect("latency");
    const auto frames = [](const PluginInfo& info) {
        // Tests for the field before reading it, so a record without an initial delay reads as
        // none and not as a number of frames.
        return info.record.count("initialDelay") > 0
                   ? counted(static_cast<std::size_t>(info.field("initialDelay")), "frame")
                   : kNone;
    };
    // Both sides are passed as present because frames has already put none in for a missing delay.
    compareItem(aspect, "initial delay", true, frames(a), true, frames(b));
    aspect.detail =
        "initial delay: A " + frames(a) + ", B " + frames(b) + "; renders are compared after it";
    return aspect;
}

Aspect compareTexts(const PluginInfo& a, const PluginInfo& b) {
    Aspect aspect("texts");
    compareMaps(aspect, "", a.texts, b.texts,
                [](const std::string&, const std::string& text) { return quoted(text); });
    // The empty prefix leaves places such as "parameter 2 name", and true includes the names and
    // labels.
    compareParameters(aspect, "", a.parameters, b.parameters, true);
    aspect.detail = counted(a.texts.size(), "text") +
                    " and the name, label, value and display of " +
                    counted(a.parameters.size(), "parameter");
    return aspect;
}

// Pairs the entries by parameter index and value, not by position, so a different order or a gap
// on one side does not shift the rest. The values must be equal as floats to pair up.
Aspect compareDisplays(const PluginInfo& a, const PluginInfo& b) {
    Aspect aspect("displays");
    using Key = std::pair<int, float>;
    // The maps point into a.displays and b.displays, which outlive them. If an index and value
    // occur twice in one list, the later entry wins.
    std::map<Key, const PluginInfo::Display*> inA;
    std::map<Key, const PluginInfo::Display*> inB;
    for (const auto& display : a.displays) inA[{display.index, display.value}] = &display;
    for (const auto& display : b.displays) inB[{display.index, display.value}] = &display;
    std::set<Key> keys;
    for (const auto& entry : inA) keys.insert(entry.first);
    for (const auto& entry : inB) keys.insert(entry.first);
    for (const Key& key : keys) {
        const auto foundA = inA.find(key);
        const auto foundB = inB.find(key);
        const bool hasA = foundA != inA.end();
        const bool hasB = foundB != inB.end();
        const std::string where =
            "parameter " + std::to_string(key.first) + " at " + shortestText(key.second) + " ";
        // The arguments are evaluated before compareItem can look at hasA or hasB, so each
        // iterator has to be checked here before it is dereferenced.
        compareItem(aspect, where + "display", hasA, hasA ? quoted(foundA->second->display) : "",
                    hasB, hasB ? quoted(foundB->second->display) : "");
        compareItem(aspect, where + "label", hasA, hasA ? quoted(foundA->second->label) : "", hasB,
                    hasB ? quoted(foundB->second->label) : "");
    }
    aspect.detail = "display and label at " + counted(keys.size(), "parameter value");
    return aspect;
}

// Programs are matched by index up to the longer list. With 2 programs in A and 3 in B, program 2
// gives two differences, one for its name and one for its answer.
Aspect comparePrograms(const PluginInfo& a, const PluginInfo& b) {
    Aspect aspect("programs");
    const std::size_t count = std::max(a.programs.size(), b.programs.size());
    for (std::size_t index = 0; index < count; ++index) {
        const bool inA = index < a.programs.size();
        const bool inB = index < b.programs.size();
        const std::string where = "program " + std::to_string(index) + " ";
        compareItem(aspect, where + "name", inA, inA ? quoted(a.programs[index].name) : "", inB,
                    inB ? quoted(b.programs[index].name) : "");
        compareItem(aspect, where + "answer", inA,
                    inA ? std::to_string(a.programs[index].answer) : "", inB,
                    inB ? std::to_string(b.programs[index].answer) : "");
    }
    aspect.detail = counted(count, "program name");
    return aspect;
}

Aspect compareChunks(const PluginInfo& a, const PluginInfo& b) {
    Aspect aspect("chunks");
    std::set<std::string> kinds;
    for (const auto& entry : a.chunks) kinds.insert(entry.first);
    for (const auto& entry : b.chunks) kinds.insert(entry.first);
    for (const std::string& kind : kinds) {
        const auto inA = a.chunks.find(kind);
        const auto inB = b.chunks.find(kind);
        // A missing chunk is kept apart from an empty one: the first reads as none, the second as
        // "0 bytes".
        if (inA == a.chunks.end() || inB == b.chunks.end()) {
            // No chunk reaches the offset SIZE_MAX, so chunkText gives only the size.
            aspect.add(kind + " chunk",
                       inA == a.chunks.end() ? "none" : chunkText(inA->second, SIZE_MAX),
                       inB == b.chunks.end() ? "none" : chunkText(inB->second, SIZE_MAX));
        } else {
            compareChunk(aspect, kind + " chunk", inA->second, inB->second);
        }
    }
    aspect.detail =
        kinds.empty() ? "neither keeps chunks" : "bank and program chunks, byte for byte";
    return aspect;
}

// The prefix names the kind of chunk, so the results for several kinds can share one aspect. Names
// and labels are left out of the parameter comparison, and detail is left to the caller.
void compareRestored(Aspect& aspect, const std::string& kind, const PluginInfo& a,
                     const PluginInfo& b) {
    const std::string prefix = kind + " chunk: ";
    compareParameters(aspect, prefix, a.parameters, b.parameters, false);
    const auto name = [](const PluginInfo& info) {
        const auto found = info.texts.find("program-name");
        return found == info.texts.end() ? kNone : quoted(found->second);
    };
    compareItem(aspect, prefix + "program-name", true, name(a), true, name(b));
    const auto chunkA = a.chunks.find(kind);
    const auto chunkB = b.chunks.find(kind);
    // A missing chunk is passed as an empty one here, so missing and empty count as equal, unlike
    // in compareChunks.
    compareChunk(aspect, prefix + "the chunk read back",
                 chunkA == a.chunks.end() ? "" : chunkA->second,
                 chunkB == b.chunks.end() ? "" : chunkB->second);
}

// A different number of outputs or frames is a difference in itself; the samples are then compared
// over the part both renders have.
void compareRenders(Aspect& aspect, const RenderResult& a, const RenderResult& b,
                    const Tolerance& tolerance) {
    compareItem(aspect, "outputs", true, std::to_string(a.outputs), true,
                std::to_string(b.outputs));
    compareItem(aspect, "frames", true, std::to_string(a.frames), true, std::to_string(b.frames));
    const long long frames = std::min(a.frames, b.frames);
    const int outputs = std::min(a.outputs, b.outputs);
    long long differing = 0;
    double largest = 0.0;
    for (long long frame = 0; frame < frames; ++frame) {
        for (int output = 0; output < outputs; ++output) {
            // Samples are interleaved by frame, so each side needs its own output count as the
            // stride. With 2 outputs, frame 3 output 1 is at index 3 * 2 + 1 = 7.
            const float sampleA = a.output[frame * a.outputs + output];
            const float sampleB = b.output[frame * b.outputs + output];
            if (agrees(sampleA, sampleB, tolerance)) continue;
            ++differing;
            const double by = std::fabs(static_cast<double>(sampleA) - sampleB);
            // A NaN difference, from a NaN sample or two equal infinities, is counted as infinite.
            // std::max would otherwise keep the old largest, since comparing with NaN is false.
            largest = std::max(largest, std::isnan(by) ? INFINITY : by);
            aspect.add("frame " + std::to_string(frame) + " output " + std::to_string(output),
                       sampleText(sampleA), sampleText(sampleB));
        }
    }
    const std::string samples = std::to_string(frames * outputs) + " samples";
    // If the common samples agree but the aspect already holds differences, such as an unequal
    // frame count, neither branch runs and detail stays as it was.
    if (differing > 0) {
        char by[32];
        std::snprintf(by, sizeof by, "%.3g", largest);
        aspect.detail = std::to_string(differing) + " of " + samples + " differ, by up to " + by;
    } else if (aspect.same()) {
        aspect.detail =
            samples + ", " + (tolerance.peak == 0.0 ? "bit for bit" : "within " + tolerance.text);
    }
}

std::string departure(const RenderResult& usual, const RenderResult& other,
                      const Tolerance& tolerance) {
    // Unequal shapes end the comparison here, because the loop below uses one index for both
    // outputs and that only lines up when frames and outputs match.
    if (usual.outputs != other.outputs || usual.frames != other.frames) {
        return counted(static_cast<std::size_t>(other.frames), "frame") + " of " +
               counted(static_cast<std::size_t>(other.outputs), "output") + " against " +
               std::to_string(usual.frames) + " of " + std::to_string(usual.outputs);
    }
    long long differing = 0;
    std::string first;
    for (std::size_t k = 0; k < usual.output.size(); ++k) {
        if (agrees(usual.output[k], other.output[k], tolerance)) continue;
        // The post-increment makes this true only for the first departing sample, so its
        // description is built once. Its index is split by the output count: k = 7 with 2 outputs
        // is frame 3 output 1.
        if (differing++ == 0) {
            const auto outputs = static_cast<std::size_t>(usual.outputs);
            first = "frame " + std::to_string(k / outputs) + " output " +
                    std::to_string(k % outputs) + ": " + sampleText(other.output[k]) +
                    " where the usual blocks give " + sampleText(usual.output[k]);
        }
    }
    if (differing == 0) return "same";
    return counted(static_cast<std::size_t>(differing), "sample") + " differ, the first at " +
           first;
}

void printAspect(std::FILE* out, const Aspect& aspect) {
    std::fprintf(out, "%s  %-18s %s\n", aspect.same() ? "SAME" : "DIFF", aspect.name.c_str(),
                 aspect.detail.c_str());
    for (const Difference& difference : aspect.shown) {
        std::fprintf(out, "      %s: A %s, B %s\n", difference.where.c_str(), difference.a.c_str(),
                     difference.b.c_str());
    }
    // With 25 differences and 10 shown, this prints "and 15 more".
    const long long rest = aspect.count - static_cast<long long>(aspect.shown.size());
    if (rest > 0) std::fprintf(out, "      and %lld more\n", rest);
    // Pushes each aspect out once it is complete, also when out is a pipe or file that would
    // otherwise buffer it.
    std::fflush(out);
}
