/*
 * Turns the probe's reply lines into text and back. encodeReplyLine visits the variant, picks the
 * words overload for the struct it holds, and passes the name and values to lineText.
 * decodeReplyLine goes the other way: it looks the line's name up in kKinds and calls that entry's
 * reader, which takes the values through a Values cursor in the order words wrote them. A new kind
 * of line needs a words overload and a kKinds entry; the compiler asks for the first, while a
 * forgotten entry shows only when decoding throws. No state is kept between calls.
 */
#include "fxhost/protocol/replies.h"

#include <climits>
#include <cstdio>
#include <tuple>

#include "fxhost/protocol/keys.h"

namespace probe {
namespace {
std::string number(long long value) { return std::to_string(value); }

// A real number exactly, so that it reads back the same.
std::string real(double value) {
    // Seventeen significant digits tell any two doubles apart: 0.1 goes out as
    // 0.10000000000000001. The longest text has a sign, 17 digits, a point and an exponent such as
    // e-308, 24 characters, so 32 hold it and its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// readResult compares against these same names, so the two must change together. Without a
// default, a compiler can warn when a Verdict is added; fail leaves the switch so that every path
// returns a name.
const char* verdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::pass: return "pass";
    case Verdict::warn: return "warn";
    case Verdict::skip: return "skip";
    case Verdict::fail: break;
    }
    return "fail";
}

// Each line's name and values.
Line words(const Greeting& line) { return {keys::kName, {number(line.version)}}; }
Line words(const Started&) { return {keys::kStarted, {}}; }
Line words(const Step& line) { return {keys::kStep, {line.where}}; }
Line words(const Progress& line) { return {keys::kProgress, {number(line.frames)}}; }
Line words(const Loaded&) { return {keys::kLoaded, {}}; }
// Writes two values, or three for a failure: a pass gives verdict and detail, a failure adds kLeft
// or kJudged. left is dropped for the other verdicts, so it reads back as false there, and
// readResult refuses a third value on them.
Line words(const Result& line) {
    Line made{keys::kResult, {verdictName(line.verdict), line.detail}};
    if (line.verdict == Verdict::fail)
        made.values.push_back(line.left ? keys::kLeft : keys::kJudged);
    return made;
}
Line words(const Seconds& line) { return {keys::kSeconds, {real(line.seconds)}}; }
Line words(const Finished& line) { return {keys::kFinished, {number(line.index)}}; }
Line words(const Replayed& line) {
    return {keys::kReplayed,
            {number(line.index), number(line.attempt), number(line.status), number(line.signal),
             line.stopped ? "1" : "0"}};
}
Line words(const Latency& line) { return {keys::kLatency, {number(line.frames)}}; }
Line words(const Tail& line) { return {keys::kTail, {number(line.frames), number(line.reported)}}; }
Line words(const Unloadable&) { return {keys::kUnloadable, {}}; }
Line words(const UnusableRequest&) { return {keys::kUnusable, {}}; }
Line words(const Done&) { return {keys::kDone, {}}; }
Line words(const Error& line) { return {keys::kError, {line.message}}; }
Line words(const Crash& line) { return {keys::kCrash, {line.what}}; }
Line words(const TimedOut&) { return {keys::kTimedOut, {}}; }
Line words(const RecordField& line) { return {keys::kRecord, {line.name, number(line.value)}}; }
Line words(const NumberField& line) { return {keys::kNumber, {line.name, number(line.value)}}; }
Line words(const TextField& line) { return {keys::kText, {line.name, line.text}}; }
// The value goes out through floatBits and comes back through floatOfBits, not as a decimal. name,
// label and display follow in that order, which the reader repeats.
Line words(const Parameter& line) {
    return {keys::kParameter,
            {number(line.index), floatBits(line.value), line.name, line.label, line.display}};
}
// Here display comes before label, the reverse of a Parameter line. Both are plain strings, so a
// swap on one side only would pass the checks and exchange the two texts.
Line words(const Display& line) {
    return {keys::kDisplay, {number(line.index), floatBits(line.value), line.display, line.label}};
}
Line words(const Program& line) {
    return {keys::kProgram, {number(line.index), number(line.answer), line.name}};
}
// The bytes may hold anything, such as a zero or a line break, so they travel as hex text and
// return through bytesOfHex.
Line words(const Chunk& line) { return {keys::kChunk, {line.kind, hexOfBytes(line.bytes)}}; }
Line words(const ShellPlugin& line) { return {keys::kShellPlugin, {number(line.id), line.name}}; }
Line words(const Rendered& line) {
    return {keys::kRendered, {number(line.frames), number(line.outputs), real(line.seconds)}};
}
Line words(const Fault& line) { return {keys::kFault, {line.where, line.what}}; }
Line words(const Gave& line) { return {keys::kGave, {line.where, line.text}}; }

// The values of a line being read, each taken once in order.
class Values {
public:
    // Checks the count once, before any value is taken, so that the methods below can index
    // without a check of their own. A Tail line of three values gives "holds 3 values, not 2", a
    // Result line of one "holds 1 values, not 2 to 3".
    Values(const Line& line, std::size_t least, std::size_t most) : line(line) {
        if (line.values.size() < least || line.values.size() > most) {
            throw ProtocolError("a reply's " + escaped(line.name) + " line holds " +
                                std::to_string(line.values.size()) + " values, not " +
                                std::to_string(least) +
                                (most > least ? " to " + std::to_string(most) : ""));
        }
    }
    // Hands out the next value and steps past it, so the order of calls is the order of the
    // fields. The end is not checked here: a reader must ask more() before it takes a value beyond
    // the least count.
    const std::string& text() { return line.values[next++]; }
    long long whole() { return wholeNumber(text()); }
    // The bounds are int's own, so a number that lies within them survives the cast unchanged.
    int small() { return static_cast<int>(wholeNumber(text(), INT_MIN, INT_MAX)); }
    float bits() { return floatOfBits(text()); }
    double real() { return realNumber(text()); }
    bool flag() { return wholeNumber(text(), 0, 1) == 1; }
    bool more() const { return next < line.values.size(); }

private:
    // A reference, not a copy: a Values must not outlive its line. The readers below build one
    // locally and drop it before they return.
    const Line& line;
    std::size_t next = 0;
};

// The count of two or three is only the outer limit; whether the third value must or must not be
// there depends on the verdict.
Result readResult(const Line& line) {
    Values values(line, 2, 3);
    Result result;
    const std::string verdict = values.text();
    if (verdict == "pass") {
        result.verdict = Verdict::pass;
    } else if (verdict == "warn") {
        result.verdict = Verdict::warn;
    } else if (verdict == "fail") {
        result.verdict = Verdict::fail;
    } else if (verdict == "skip") {
        result.verdict = Verdict::skip;
    } else {
        throw ProtocolError("no verdict: \"" + escaped(verdict) + "\"");
    }
    result.detail = values.text();
    if (result.verdict == Verdict::fail) {
        // A failure with only two values takes an empty kind here instead of reading past the last
        // one; the test below then judges it like any other text.
        const std::string kind = values.more() ? values.text() : std::string();
        if (kind != keys::kLeft && kind != keys::kJudged) {
            throw ProtocolError("a failure is left or judged, not \"" + escaped(kind) + "\"");
        }
        result.left = kind == keys::kLeft;
    } else if (values.more()) {
        throw ProtocolError("only a failure names its kind");
    }
    return result;
}

// A line of no values.
template <typename T> ReplyLine bare(const Line& line) {
    // Built only for its constructor's check: a Done line with even one value throws.
    Values(line, 0, 0);
    return T{};
}

using Reader = ReplyLine (*)(const Line&);

// One entry of the table decodeReplyLine searches. A lambda without captures converts to the plain
// function pointer that read holds.
struct Kind {
    const char* name;
    Reader read;
};

// Every kind of reply line by its name.
const Kind kKinds[] = {
    {keys::kName, [](const Line& l) -> ReplyLine { return Greeting{Values(l, 1, 1).whole()}; }},
    {keys::kStarted, bare<Started>},
    {keys::kStep, [](const Line& l) -> ReplyLine { return Step{Values(l, 1, 1).text()}; }},
    {keys::kProgress, [](const Line& l) -> ReplyLine { return Progress{Values(l, 1, 1).whole()}; }},
    {keys::kLoaded, bare<Loaded>},
    {keys::kResult, [](const Line& l) -> ReplyLine { return readResult(l); }},
    {keys::kSeconds, [](const Line& l) -> ReplyLine { return Seconds{Values(l, 1, 1).real()}; }},
    {keys::kFinished, [](const Line& l) -> ReplyLine { return Finished{Values(l, 1, 1).small()}; }},
    {keys::kReplayed,
     [](const Line& l) -> ReplyLine {
         Values v(l, 5, 5);
         Replayed line;
         // Each member is set by its own statement, in the order words writes them. Four of the
         // five values are ints, so a swapped pair would read without an error.
         line.index = v.small();
         line.attempt = v.small();
         line.status = v.small();
         line.signal = v.small();
         line.stopped = v.flag();
         return line;
     }},
    {keys::kLatency, [](const Line& l) -> ReplyLine { return Latency{Values(l, 1, 1).whole()}; }},
    {keys::kTail,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const long long frames = v.whole();
         return Tail{frames, v.whole()};
     }},
    {keys::kUnloadable, bare<Unloadable>},
    {keys::kUnusable, bare<UnusableRequest>},
    {keys::kDone, bare<Done>},
    {keys::kError, [](const Line& l) -> ReplyLine { return Error{Values(l, 1, 1).text()}; }},
    {keys::kCrash, [](const Line& l) -> ReplyLine { return Crash{Values(l, 1, 1).text()}; }},
    {keys::kTimedOut, bare<TimedOut>},
    {keys::kRecord,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const std::string name = v.text();
         return RecordField{name, v.whole()};
     }},
    {keys::kNumber,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const std::string name = v.text();
         return NumberField{name, v.whole()};
     }},
    {keys::kText,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const std::string name = v.text();
         return TextField{name, v.text()};
     }},
    {keys::kParameter,
     [](const Line& l) -> ReplyLine {
         Values v(l, 5, 5);
         Parameter line;
         line.index = v.small();
         line.value = v.bits();
         line.name = v.text();
         line.label = v.text();
         line.display = v.text();
         return line;
     }},
    {keys::kDisplay,
     [](const Line& l) -> ReplyLine {
         Values v(l, 4, 4);
         Display line;
         line.index = v.small();
         line.value = v.bits();
         line.display = v.text();
         line.label = v.text();
         return line;
     }},
    {keys::kProgram,
     [](const Line& l) -> ReplyLine {
         Values v(l, 3, 3);
         Program line;
         line.index = v.small();
         line.answer = v.whole();
         line.name = v.text();
         return line;
     }},
    {keys::kChunk,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const std::string kind = v.text();
         return Chunk{kind, bytesOfHex(v.text())};
     }},
    {keys::kShellPlugin,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const long long id = v.whole();
         return ShellPlugin{id, v.text()};
     }},
    {keys::kRendered,
     [](const Line& l) -> ReplyLine {
         Values v(l, 3, 3);
         Rendered line;
         line.frames = v.whole();
         line.outputs = v.small();
         line.seconds = v.real();
         return line;
     }},
    {keys::kFault,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const std::string where = v.text();
         return Fault{where, v.text()};
     }},
    {keys::kGave,
     [](const Line& l) -> ReplyLine {
         Values v(l, 2, 2);
         const std::string where = v.text();
         return Gave{where, v.text()};
     }},
};
} // namespace

std::string encodeReplyLine(const ReplyLine& line) {
    const Line made = std::visit([](const auto& kind) { return words(kind); }, line);
    return lineText(made.name, made.values);
}

ReplyLine decodeReplyLine(const Line& line) {
    // The first entry of the same name reads the line. An unknown name throws rather than being
    // skipped, so a kind of line this table lacks stops the reading.
    for (const Kind& kind : kKinds) {
        if (line.name == kind.name) return kind.read(line);
    }
    throw ProtocolError("a reply holds no line named \"" + escaped(line.name) + "\"");
}

std::vector<ReplyLine> decodeReply(const std::string& text) {
    std::vector<ReplyLine> lines;
    // One bad line fails the whole text: the exception leaves before lines is returned, and what
    // was read until then is lost.
    for (const Line& line : parseLines(text)) lines.push_back(decodeReplyLine(line));
    return lines;
}

// Unloadable and UnusableRequest are no endings, since an Error is still to follow them.
bool isEnding(const ReplyLine& line) {
    return std::holds_alternative<Done>(line) || std::holds_alternative<Error>(line) ||
           std::holds_alternative<Crash>(line) || std::holds_alternative<TimedOut>(line);
}

// The first Result or Error decides, whatever follows it. A left failure gives true; a judged one,
// a pass or an Error gives false. Started, Step, Crash holds neither and gives true, and so does
// an empty list.
bool replayShowable(const std::vector<ReplyLine>& lines) {
    for (const ReplyLine& line : lines) {
        if (const Result* result = std::get_if<Result>(&line)) {
            return result->verdict == Verdict::fail && result->left;
        }
        if (std::holds_alternative<Error>(line)) return false;
    }
    return true;
}

bool operator==(const Greeting& a, const Greeting& b) { return a.version == b.version; }
// With no fields to compare, two lines of this kind are the same.
bool operator==(const Started&, const Started&) { return true; }
bool operator==(const Step& a, const Step& b) { return a.where == b.where; }
bool operator==(const Progress& a, const Progress& b) { return a.frames == b.frames; }
bool operator==(const Loaded&, const Loaded&) { return true; }
bool operator==(const Result& a, const Result& b) {
    return std::tie(a.verdict, a.detail, a.left) == std::tie(b.verdict, b.detail, b.left);
}
// Plain floating comparison: a NaN is unequal even to itself, and 0.0 equals -0.0. Parameter,
// Display and Rendered compare their numbers the same way.
bool operator==(const Seconds& a, const Seconds& b) { return a.seconds == b.seconds; }
bool operator==(const Finished& a, const Finished& b) { return a.index == b.index; }
bool operator==(const Replayed& a, const Replayed& b) {
    return std::tie(a.index, a.attempt, a.status, a.signal, a.stopped) ==
           std::tie(b.index, b.attempt, b.status, b.signal, b.stopped);
}
bool operator==(const Latency& a, const Latency& b) { return a.frames == b.frames; }
bool operator==(const Tail& a, const Tail& b) {
    return std::tie(a.frames, a.reported) == std::tie(b.frames, b.reported);
}
bool operator==(const Unloadable&, const Unloadable&) { return true; }
bool operator==(const UnusableRequest&, const UnusableRequest&) { return true; }
bool operator==(const Done&, const Done&) { return true; }
bool operator==(const Error& a, const Error& b) { return a.message == b.message; }
bool operator==(const Crash& a, const Crash& b) { return a.what == b.what; }
bool operator==(const TimedOut&, const TimedOut&) { return true; }
bool operator==(const RecordField& a, const RecordField& b) {
    return std::tie(a.name, a.value) == std::tie(b.name, b.value);
}
bool operator==(const NumberField& a, const NumberField& b) {
    return std::tie(a.name, a.value) == std::tie(b.name, b.value);
}
bool operator==(const TextField& a, const TextField& b) {
    return std::tie(a.name, a.text) == std::tie(b.name, b.text);
}
// std::tie compares member by member. A member added to a struct must be added on both sides here,
// or lines that differ in it alone count as equal.
bool operator==(const Parameter& a, const Parameter& b) {
    return std::tie(a.index, a.value, a.name, a.label, a.display) ==
           std::tie(b.index, b.value, b.name, b.label, b.display);
}
bool operator==(const Display& a, const Display& b) {
    return std::tie(a.index, a.value, a.display, a.label) ==
           std::tie(b.index, b.value, b.display, b.label);
}
bool operator==(const Program& a, const Program& b) {
    return std::tie(a.index, a.answer, a.name) == std::tie(b.index, b.answer, b.name);
}
bool operator==(const Chunk& a, const Chunk& b) {
    return std::tie(a.kind, a.bytes) == std::tie(b.kind, b.bytes);
}
bool operator==(const ShellPlugin& a, const ShellPlugin& b) {
    return std::tie(a.id, a.name) == std::tie(b.id, b.name);
}
bool operator==(const Rendered& a, const Rendered& b) {
    return std::tie(a.frames, a.outputs, a.seconds) == std::tie(b.frames, b.outputs, b.seconds);
}
bool operator==(const Fault& a, const Fault& b) {
    return std::tie(a.where, a.what) == std::tie(b.where, b.what);
}
bool operator==(const Gave& a, const Gave& b) {
    return std::tie(a.where, a.text) == std::tie(b.where, b.text);
}

} // namespace probe
