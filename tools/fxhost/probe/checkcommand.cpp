#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/checks/checkfailure.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/probe/commands.h"
#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"
#include "fxhost/trace/tracewriter.h"
#include "host/hosterror.h"

namespace probe {
namespace {
void replyStep(const std::string& step) { reply(kStep, {step}); }
} // namespace

void check(const Request& request) {
    const CatalogCheck* named = findCheck(request.field(kCheck));
    const CheckFunction run = checkFunction(request.field(kCheck));
    if (!named || !run) throw HostError("the probe has no check named " + request.field(kCheck));
    const std::optional<CheckLevel> level = levelNamed(request.field(kLevel));
    if (!level) throw HostError("there is no check level named " + request.field(kLevel));
    CheckSettings settings;
    settings.level = *level;
    settings.strict = request.field(kStrict) == "1";
    settings.seed = static_cast<std::uint32_t>(request.number(kSeed));
    settings.sampleRates = request.numbers(kSampleRates, settings.sampleRates);
    settings.blockSizes = request.numbers(kBlockSizes, settings.blockSizes);
    Findings findings(settings, replyStep);
    if (request.field(kLoadFirst) == "1") {
        load(request);
        reply(kLoaded);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto replySeconds = [&start] {
        const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
        reply(kSeconds, {std::to_string(ran.count())});
    };
    try {
        std::optional<TraceWriter> trace;
        std::optional<BeforeEnding> keepingTrace;
        PluginLibrary library = pluginLibrary(request);
        if (!request.field(kTrace).empty()) {
            trace.emplace(request.field(kTrace), request.field(kPlugin), library.shellId(),
                          request.field(kCheck));
            keepingTrace.emplace([&trace] { trace->writeOut(); });
            library.observe(&*trace);
        }
        const std::string detail = run(library, findings);
        const std::string warnings = findings.warnings();
        replySeconds();
        if (!warnings.empty()) {
            reply(kResult, {"warn", warnings});
        } else {
            reply(kResult, {"pass", detail});
        }
    } catch (const CallFault& fault) {
        replySeconds();
        reply(kResult, {"fail", fault.what(), kLeft});
    } catch (const std::exception& error) {
        replySeconds();
        reply(kResult, {"fail", error.what(), kJudged});
    }
}

} // namespace probe
