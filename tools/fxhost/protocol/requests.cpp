/*
 * Writes the probe's requests as text and reads them back. encodeRequest starts a Writer with the
 * greeting, lets the command's write overload add its lines, then adds the timeout and printed
 * fields that all commands share. decodeRequest checks name and version first, puts the lines into
 * a Fields and hands it to readCommand, which picks the reader by the command's name. Fields are
 * looked up by name, so after the first line differently named lines may stand in any order, while
 * repeated ones (parameters, chunks, automation, jobs) keep theirs. Malformed fields throw a
 * ProtocolError.
 */
#include "fxhost/protocol/requests.h"

#include <climits>
#include <cstdint>
#include <tuple>

#include "fxhost/protocol/keys.h"
#include "fxhost/protocol/protocol.h"

namespace probe {
namespace {
// The most channels a sound file holds: what the probe allocates for a
// block follows from it and the largest block.
constexpr long long kMostChannels = 1024;

std::string word(bool flag) { return flag ? "1" : "0"; }

std::vector<std::string> numberWords(const std::vector<int>& numbers) {
    std::vector<std::string> words;
    for (const int number : numbers) words.push_back(std::to_string(number));
    return words;
}

// The lines of a request as they are written.
class Writer {
public:
    void add(const char* name, const std::vector<std::string>& values) {
        text += lineText(name, values);
    }
    void plugin(const PluginRef& plugin) {
        add(keys::kPlugin, {plugin.library});
        // Zero stands for no shell id: the line is left out, and Fields::plugin reads zero for the
        // missing line.
        if (plugin.shellId != 0) add(keys::kShell, {std::to_string(plugin.shellId)});
    }
    void settings(const std::vector<ParameterSetting>& settings) {
        for (const ParameterSetting& setting : settings) {
            add(keys::kParam,
                {std::to_string(setting.index), floatBits(setting.value), setting.text});
        }
    }

    // The text begins with the greeting before any field is added; decodeRequest judges the first
    // line and reads no field until it has passed.
    std::string text = greeting();
};

void write(Writer& out, const LoadRequest& request) {
    out.add(keys::kCommand, {"load"});
    out.plugin(request.plugin);
}

void write(Writer& out, const InfoRequest& request) {
    out.add(keys::kCommand, {"info"});
    out.plugin(request.plugin);
    out.add(keys::kGrid, {std::to_string(request.grid)});
    // One line per chunk, in the list's order, which readInfo keeps. The bytes go as hex because a
    // chunk may hold line breaks or zeros.
    for (const StateChunk& chunk : request.restore) {
        out.add(keys::kRestore, {chunk.kind, hexOfBytes(chunk.bytes)});
    }
    out.settings(request.settings);
    out.add(keys::kLoadTimeout, {std::to_string(request.loadTimeoutSeconds)});
}

void write(Writer& out, const RenderRequest& request) {
    out.add(keys::kCommand, {"render"});
    out.plugin(request.plugin);
    out.add(keys::kInput, {request.input});
    out.add(keys::kInputName, {request.inputName});
    out.add(keys::kChannels, {std::to_string(request.channels)});
    out.add(keys::kOutput, {request.output});
    out.add(keys::kSampleRate, {std::to_string(request.sampleRate)});
    const BlockSizes& sizes = request.blockSizes;
    out.add(keys::kBlock,
            {std::to_string(sizes.min), std::to_string(sizes.max), std::to_string(sizes.seed)});
    out.settings(request.settings);
    // Five values a point, which readRender takes by position, so their order is fixed. The frame
    // goes out as a decimal, the value through floatBits, the shape by its name.
    for (const AutomationEntry& entry : request.automation) {
        out.add(keys::kAutomation,
                {std::to_string(entry.line), entry.parameter, std::to_string(entry.point.frame),
                 floatBits(entry.point.value), shapeName(entry.point.shape)});
    }
    out.add(keys::kSplitBlocks, {word(request.splitBlocks)});
    out.add(keys::kTailMax, {std::to_string(request.tailMax)});
    out.add(keys::kCompensate, {word(request.compensate)});
    out.add(keys::kLoadTimeout, {std::to_string(request.loadTimeoutSeconds)});
}

void write(Writer& out, const CheckRequest& request) {
    out.add(keys::kCommand, {"check"});
    out.plugin(request.plugin);
    out.add(keys::kCheck, {request.check});
    if (!request.trace.empty()) out.add(keys::kTrace, {request.trace});
    out.add(keys::kLevel, {levelName(request.settings.level)});
    out.add(keys::kStrict, {word(request.settings.strict)});
    out.add(keys::kSeed, {std::to_string(request.settings.seed)});
    out.add(keys::kSampleRates, numberWords(request.settings.sampleRates));
    out.add(keys::kBlockSizes, numberWords(request.settings.blockSizes));
    // Written only when set; Fields::flag takes the missing line as false.
    if (request.loadFirst) out.add(keys::kLoadFirst, {"1"});
}

void write(Writer& out, const ReplayRequest& request) {
    out.add(keys::kCommand, {"replay"});
    out.plugin(request.plugin);
    out.add(keys::kTrace, {request.trace});
}

void write(Writer& out, const EditorRequest& request) {
    out.add(keys::kCommand, {"editor"});
    out.plugin(request.plugin);
    out.settings(request.settings);
    out.add(keys::kIdle, {std::to_string(request.idleMilliseconds)});
    out.add(keys::kPicture, {request.picture});
}

void write(Writer& out, const BatchRequest& request) {
    out.add(keys::kCommand, {"batch"});
    for (const BatchJob& job : request.jobs) {
        // A job line has three values, or five with a replay. The replay's two texts go together:
        // without a replayRequest the replayReply is not written, whatever it holds.
        std::vector<std::string> values{job.request, job.reply, std::to_string(job.limitSeconds)};
        if (!job.replayRequest.empty()) {
            values.push_back(job.replayRequest);
            values.push_back(job.replayReply);
        }
        out.add(keys::kJob, values);
    }
}

// The fields of a request as it is read: each by its name, the first line of
// a name for a field that is given once.
class Fields {
public:
    // Takes the lines over. find and all return pointers into this vector, so those hold only
    // while the Fields lives; no method changes the vector.
    explicit Fields(std::vector<Line> lines) : lines(std::move(lines)) {}

    // The first line of the name wins, and later ones go unread by the readers of single fields.
    // Null means that the field is missing, which each caller must test.
    const Line* find(const char* name) const {
        for (const Line& line : lines) {
            if (line.name == name) return &line;
        }
        return nullptr;
    }
    std::vector<const Line*> all(const char* name) const {
        std::vector<const Line*> found;
        for (const Line& line : lines) {
            if (line.name == name) found.push_back(&line);
        }
        return found;
    }
    // The field's one value; empty where it is missing.
    std::string text(const char* name) const {
        const Line* line = find(name);
        return line ? valueOf(*line, 0) : std::string();
    }
    // The fallback serves a missing line only and is not held to the bounds; a line without a
    // value throws in valueOf. For kChannels no line gives 1, while 0 and 1025 lie outside its
    // bounds.
    long long number(const char* name, long long least, long long most, long long fallback) const {
        const Line* line = find(name);
        return line ? wholeNumber(valueOf(*line, 0), least, most) : fallback;
    }
    bool flag(const char* name) const { return number(name, 0, 1, 0) == 1; }
    // Every value of the line is read under the same bounds. A line without values gives an empty
    // list, not the fallback. Callers must choose bounds within int, or the cast would change the
    // number.
    std::vector<int> numbers(const char* name, long long least, long long most,
                             const std::vector<int>& fallback) const {
        const Line* line = find(name);
        if (!line) return fallback;
        std::vector<int> values;
        for (const std::string& value : line->values) {
            values.push_back(static_cast<int>(wholeNumber(value, least, most)));
        }
        return values;
    }
    // A missing library line gives an empty library, not an error. The bounds are those of
    // std::int32_t, so negative shell ids pass too.
    PluginRef plugin() const {
        return {text(keys::kPlugin),
                static_cast<std::int32_t>(number(keys::kShell, INT32_MIN, INT32_MAX, 0))};
    }
    std::vector<ParameterSetting> settings() const {
        std::vector<ParameterSetting> settings;
        for (const Line* line : all(keys::kParam)) {
            require(*line, 3);
            settings.push_back(
                {static_cast<std::int32_t>(wholeNumber(line->values[0], 0, INT32_MAX)),
                 floatOfBits(line->values[1]), line->values[2]});
        }
        return settings;
    }

    // Returns a reference into the line, so it must not outlive the line. Index 0 needs one value,
    // index 1 two, hence the index + 1.
    static const std::string& valueOf(const Line& line, std::size_t index) {
        require(line, index + 1);
        return line.values[index];
    }
    // Sets a lower limit only: values past the count are left unread. Two values where three are
    // needed throw with "holds 2 values, not 3".
    static void require(const Line& line, std::size_t count) {
        if (line.values.size() < count) {
            throw ProtocolError("the request's " + escaped(line.name) + " line holds " +
                                std::to_string(line.values.size()) + " values, not " +
                                std::to_string(count));
        }
    }

private:
    std::vector<Line> lines;
};

// Gives zero for a missing line. It converts no unit: readCommand uses it for the idle time too,
// which is in milliseconds.
unsigned seconds(const Fields& fields, const char* name) {
    return static_cast<unsigned>(fields.number(name, 0, UINT_MAX, 0));
}

InfoRequest readInfo(const Fields& fields) {
    InfoRequest request;
    request.plugin = fields.plugin();
    request.grid = static_cast<int>(fields.number(keys::kGrid, 0, INT_MAX, 0));
    for (const Line* line : fields.all(keys::kRestore)) {
        Fields::require(*line, 2);
        request.restore.push_back({line->values[0], bytesOfHex(line->values[1])});
    }
    request.settings = fields.settings();
    request.loadTimeoutSeconds = seconds(fields, keys::kLoadTimeout);
    return request;
}

// Fills in what a short line leaves out: 512 alone gives min 512, max 512 and seed 0, while 64 512
// 7 gives all three. Without the line, BlockSizes keeps its own defaults.
BlockSizes readBlockSizes(const Fields& fields) {
    BlockSizes sizes;
    const Line* line = fields.find(keys::kBlock);
    if (!line) return sizes;
    const std::vector<std::string>& values = line->values;
    sizes.min = static_cast<int>(wholeNumber(Fields::valueOf(*line, 0), 1, kLargestBlock));
    // min must be read before max, for it is max's lower bound: 512 64 is refused, 512 512 passes.
    sizes.max = values.size() > 1
                    ? static_cast<int>(wholeNumber(values[1], sizes.min, kLargestBlock))
                    : sizes.min;
    sizes.seed =
        values.size() > 2 ? static_cast<std::uint32_t>(wholeNumber(values[2], 0, UINT32_MAX)) : 0;
    return sizes;
}

RenderRequest readRender(const Fields& fields) {
    RenderRequest request;
    request.plugin = fields.plugin();
    request.input = fields.text(keys::kInput);
    request.inputName = fields.text(keys::kInputName);
    request.channels = static_cast<int>(fields.number(keys::kChannels, 1, kMostChannels, 1));
    request.output = fields.text(keys::kOutput);
    request.sampleRate =
        static_cast<int>(fields.number(keys::kSampleRate, 1, INT_MAX, request.sampleRate));
    request.blockSizes = readBlockSizes(fields);
    request.settings = fields.settings();
    for (const Line* line : fields.all(keys::kAutomation)) {
        Fields::require(*line, 5);
        // shapeNamed gives an empty optional for a name it does not know. The test must come
        // before the *shape below, which is undefined on an empty one.
        const std::optional<Shape> shape = shapeNamed(line->values[4]);
        if (!shape) throw ProtocolError("no automation shape: " + escaped(line->values[4]));
        request.automation.push_back(
            {static_cast<int>(wholeNumber(line->values[0], 0, INT_MAX)),
             line->values[1],
             {wholeNumber(line->values[2]), floatOfBits(line->values[3]), *shape}});
    }
    request.splitBlocks = fields.flag(keys::kSplitBlocks);
    request.tailMax = fields.number(keys::kTailMax, 0, LLONG_MAX, 0);
    request.compensate = fields.flag(keys::kCompensate);
    request.loadTimeoutSeconds = seconds(fields, keys::kLoadTimeout);
    return request;
}

CheckRequest readCheck(const Fields& fields) {
    CheckRequest request;
    request.plugin = fields.plugin();
    request.check = fields.text(keys::kCheck);
    request.trace = fields.text(keys::kTrace);
    CheckSettings& settings = request.settings;
    const std::string level = fields.text(keys::kLevel);
    // The level has no fallback: without its line, the empty text goes through levelNamed like any
    // other name, and CheckSettings' own level is not kept.
    const std::optional<CheckLevel> named = levelNamed(level);
    if (!named) throw ProtocolError("there is no check level named \"" + escaped(level) + "\"");
    settings.level = *named;
    settings.strict = fields.flag(keys::kStrict);
    settings.seed = static_cast<std::uint32_t>(fields.number(keys::kSeed, 0, UINT32_MAX, 0));
    // The struct's defaults go in as the fallback and stay when the line is missing. numbers
    // returns a new vector, so the same member can be both fallback and target.
    settings.sampleRates = fields.numbers(keys::kSampleRates, 1, INT_MAX, settings.sampleRates);
    settings.blockSizes = fields.numbers(keys::kBlockSizes, 0, kLargestBlock, settings.blockSizes);
    request.loadFirst = fields.flag(keys::kLoadFirst);
    return request;
}

BatchRequest readBatch(const Fields& fields) {
    BatchRequest request;
    for (const Line* line : fields.all(keys::kJob)) {
        Fields::require(*line, 3);
        BatchJob job{line->values[0], line->values[1],
                     static_cast<unsigned>(wholeNumber(line->values[2], 0, UINT_MAX))};
        // Three values make a job without a replay. The replay fields are filled only when both
        // are there; with four values, the fourth is ignored.
        if (line->values.size() >= 5) {
            job.replayRequest = line->values[3];
            job.replayReply = line->values[4];
        }
        request.jobs.push_back(std::move(job));
    }
    return request;
}

// The words must match those the write overloads give to kCommand. A missing command line reads as
// empty and throws like an unknown command, but a missing trace or picture just stays empty.
Command readCommand(const Fields& fields) {
    const std::string command = fields.text(keys::kCommand);
    if (command == "load") return LoadRequest{fields.plugin()};
    if (command == "info") return readInfo(fields);
    if (command == "render") return readRender(fields);
    if (command == "check") return readCheck(fields);
    if (command == "replay") return ReplayRequest{fields.plugin(), fields.text(keys::kTrace)};
    if (command == "batch") return readBatch(fields);
    if (command == "editor") {
        return EditorRequest{fields.plugin(), fields.settings(), seconds(fields, keys::kIdle),
                             fields.text(keys::kPicture)};
    }
    throw ProtocolError("the probe has no command \"" + escaped(command) + "\"");
}
} // namespace

// std::visit needs a write overload for every alternative of Command, so a command without one
// does not compile. readCommand has no such guard and must be extended by hand.
std::string encodeRequest(const Request& request) {
    Writer out;
    std::visit([&out](const auto& command) { write(out, command); }, request.command);
    out.add(keys::kTimeout, {std::to_string(request.timeoutSeconds)});
    if (!request.printed.empty()) out.add(keys::kPrinted, {request.printed});
    return out.text;
}

Request decodeRequest(const std::string& text) {
    std::vector<Line> lines = parseLines(text);
    if (lines.empty() || lines.front().name != keys::kName) {
        throw ProtocolError("a request begins with \"" + std::string(keys::kName) + " VERSION\"");
    }
    // Compared as text, so the version must be spelled as std::to_string spells it, without
    // leading zeros. Testing it before the fields makes a request of another version fail with
    // this message rather than over some field.
    if (lines.front().value() != std::to_string(kVersion)) {
        throw ProtocolError("the request speaks protocol version " +
                            escaped(lines.front().value()) + ", this probe version " +
                            std::to_string(kVersion));
    }
    const Fields fields(std::move(lines));
    Request request{readCommand(fields)};
    request.timeoutSeconds = seconds(fields, keys::kTimeout);
    request.printed = fields.text(keys::kPrinted);
    return request;
}

bool operator==(const PluginRef& a, const PluginRef& b) {
    return std::tie(a.library, a.shellId) == std::tie(b.library, b.shellId);
}
bool operator==(const StateChunk& a, const StateChunk& b) {
    return std::tie(a.kind, a.bytes) == std::tie(b.kind, b.bytes);
}
bool operator==(const LoadRequest& a, const LoadRequest& b) { return a.plugin == b.plugin; }
bool operator==(const InfoRequest& a, const InfoRequest& b) {
    return std::tie(a.plugin, a.grid, a.restore, a.settings, a.loadTimeoutSeconds) ==
           std::tie(b.plugin, b.grid, b.restore, b.settings, b.loadTimeoutSeconds);
}
// Lists are compared in order, so the same automation points in another order make a different
// request. A new member must join both sides, or it is left out of the comparison.
bool operator==(const RenderRequest& a, const RenderRequest& b) {
    return std::tie(a.plugin, a.input, a.inputName, a.channels, a.output, a.sampleRate,
                    a.blockSizes, a.settings, a.automation, a.splitBlocks, a.tailMax, a.compensate,
                    a.loadTimeoutSeconds) ==
           std::tie(b.plugin, b.input, b.inputName, b.channels, b.output, b.sampleRate,
                    b.blockSizes, b.settings, b.automation, b.splitBlocks, b.tailMax, b.compensate,
                    b.loadTimeoutSeconds);
}
bool operator==(const CheckRequest& a, const CheckRequest& b) {
    return std::tie(a.plugin, a.check, a.trace, a.settings, a.loadFirst) ==
           std::tie(b.plugin, b.check, b.trace, b.settings, b.loadFirst);
}
bool operator==(const ReplayRequest& a, const ReplayRequest& b) {
    return std::tie(a.plugin, a.trace) == std::tie(b.plugin, b.trace);
}
bool operator==(const EditorRequest& a, const EditorRequest& b) {
    return std::tie(a.plugin, a.settings, a.idleMilliseconds, a.picture) ==
           std::tie(b.plugin, b.settings, b.idleMilliseconds, b.picture);
}
bool operator==(const BatchJob& a, const BatchJob& b) {
    return std::tie(a.request, a.reply, a.limitSeconds, a.replayRequest, a.replayReply) ==
           std::tie(b.request, b.reply, b.limitSeconds, b.replayRequest, b.replayReply);
}
bool operator==(const BatchRequest& a, const BatchRequest& b) { return a.jobs == b.jobs; }
// command is a variant, whose comparison looks at the kind first: a load and an info request for
// the same plug-in differ.
bool operator==(const Request& a, const Request& b) {
    return std::tie(a.command, a.timeoutSeconds, a.printed) ==
           std::tie(b.command, b.timeoutSeconds, b.printed);
}

} // namespace probe
