// Every text the plug-in hands out, read into the buffer size hosts pass:
// it must end with a terminator inside that buffer and nothing may be
// written past it. A text longer than the interface's limit for it, or
// bytes written past the limit, is a deviation hosts tolerate. Display texts
// are read with every parameter at 0, 0.5 and 1 as well as at its initial
// value.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/hostrecords.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>
#include <clipfx/textlimits.h>

namespace {
// Must not be zero: a terminator found in the buffer then has to come from the plug-in, and bytes
// still holding this value count as not written.
constexpr char kPattern = static_cast<char>(0xA5);
// The longest piece of an over-long text a warning quotes.
constexpr std::size_t kQuoted = 40;

// Which indexes an opcode is read with: index 0 alone, or 0 up to the record's numParams or
// numPrograms, exclusive.
enum class Indexes { one, parameters, programs };

struct TextOpcode {
    VstInt32 opcode;
    const char* name;
    // Counted in characters without the terminator, so a text at its limit takes limit + 1 bytes.
    std::size_t limit;
    Indexes indexes;
};

constexpr TextOpcode kTextOpcodes[] = {
    {effGetProgramName, "effGetProgramName", kProgramNameLimit, Indexes::one},
    {effGetParamLabel, "effGetParamLabel", kParameterTextLimit, Indexes::parameters},
    {effGetParamDisplay, "effGetParamDisplay", kParameterTextLimit, Indexes::parameters},
    {effGetParamName, "effGetParamName", kParameterTextLimit, Indexes::parameters},
    {effGetProgramNameIndexed, "effGetProgramNameIndexed", kProgramNameLimit, Indexes::programs},
    {effGetEffectName, "effGetEffectName", kEffectNameLimit, Indexes::one},
    {effGetVendorString, "effGetVendorString", kVendorStringLimit, Indexes::one},
    {effGetProductString, "effGetProductString", kProductStringLimit, Indexes::one},
};

// Unprintable bytes become '?', so a warning stays readable whatever the plug-in wrote. A text of
// 40 characters is quoted whole; one of 41 shows its first 40 and then "...".
std::string quoted(const char* text, std::size_t length) {
    std::string shown = "\"";
    for (std::size_t k = 0; k < length && k < kQuoted; ++k) {
        shown += std::isprint(static_cast<unsigned char>(text[k])) ? text[k] : '?';
    }
    return shown + (length > kQuoted ? "...\"" : "\"");
}

// Reads one text into a fresh patterned buffer and judges it from the outside in: first bytes
// outside the buffer, then the terminator, then the limit. The first two end the check by
// throwing; a broken limit only warns.
void readText(const HostedEffect& effect, const TextOpcode& text, VstInt32 index,
              Findings& findings) {
    Guarded<char> buffer(kHostTextBytes, kPattern, kPattern);
    const std::string name = std::string(text.name) + " (" + std::to_string(text.opcode) +
                             "), index " + std::to_string(index);
    // Announced before the call, so that a crash or hang inside it is placed at this opcode and
    // index.
    findings.step(name);
    const VstIntPtr category = text.indexes == Indexes::programs ? -1 : 0;
    effect.dispatch(text.opcode, index, category, buffer.data());
    const std::string where = name + ": ";
    if (buffer.writtenPast() > 0) {
        throw CallFault(where + "wrote past the " + std::to_string(kHostTextBytes) +
                        "-byte buffer hosts pass");
    }
    if (buffer.writtenBefore() > 0) {
        throw CheckFailure(where + "wrote before the " + std::to_string(kHostTextBytes) +
                           "-byte buffer hosts pass");
    }
    const char* data = buffer.data();
    // The extent is the end of the last byte that differs from the pattern, wherever the
    // terminator lies. "Gain" followed by zeros up to byte 24 has length 4 but extent 24.
    std::size_t extent = kHostTextBytes;
    while (extent > 0 && data[extent - 1] == kPattern) --extent;
    // The search is bounded by the buffer, since a plug-in may leave no terminator at all.
    const void* terminator = std::memchr(data, 0, kHostTextBytes);
    if (!terminator) {
        // A buffer still all pattern means the plug-in wrote no text, which is accepted.
        if (extent == 0) return;
        throw CallFault(where + "left its text without a terminator in the " +
                        std::to_string(kHostTextBytes) + "-byte buffer hosts pass");
    }
    const std::size_t length = static_cast<const char*>(terminator) - data;
    // With a limit of 8, a text of 8 characters passes and one of 9 warns. The extent is looked at
    // only when the length fits, so one text gives at most one warning.
    if (length > text.limit) {
        findings.warn(where + quoted(data, length) + " is " + std::to_string(length) +
                      " characters, over the limit of " + std::to_string(text.limit));
    } else if (extent > text.limit + 1) {
        findings.warn(where + "wrote " + std::to_string(extent) + " bytes into a text of " +
                      std::to_string(text.limit + 1));
    }
}

// The counts are read from the effect's own record as each opcode's turn comes; with a count of
// zero its texts are skipped.
void readAllTexts(const HostedEffect& effect, Findings& findings) {
    const AEffect& record = *effect.record();
    for (const TextOpcode& text : kTextOpcodes) {
        const VstInt32 count = text.indexes == Indexes::parameters ? record.numParams
                               : text.indexes == Indexes::programs ? record.numPrograms
                                                                   : 1;
        for (VstInt32 index = 0; index < count; ++index) readText(effect, text, index, findings);
    }
}
} // namespace

std::string checkTexts(const PluginLibrary& library, Findings& findings) {
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    effect.open(kCheckSampleRate, kCheckMaxBlock);
    readAllTexts(effect, findings);
    // Each round sets every parameter to the value before any text is read, so the displays are
    // those of the whole set at 0, then 0.5, then 1.
    for (float value : {0.0f, 0.5f, 1.0f}) {
        char shown[16];
        // %g keeps the step text short: "0.5", where std::to_string would give "0.500000".
        std::snprintf(shown, sizeof shown, "%g", value);
        for (VstInt32 index = 0; index < effect.record()->numParams; ++index) {
            findings.step("setParameter(" + std::to_string(index) + ", " + shown + ")");
            effect.setParameter(index, value);
        }
        readAllTexts(effect, findings);
    }
    return std::to_string(std::size(kTextOpcodes)) +
           " text opcodes within their limits, parameters initial, 0, 0.5 and 1";
}
