/*
 * Runs one named check on a plug-in and replies with the seconds it took and a verdict. Findings
 * gets replyStep to report steps; a check that returns passes or warns, and an exception thrown in
 * the try becomes a skip or a fail.
 */
#include <chrono>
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
// A check's first step, before the plug-in's library is loaded.
constexpr const char* kLoadingStep = "loading the library";

void replyStep(const std::string& step) { reply(Step{step}); }
} // namespace

void check(const CheckRequest& request) {
    const CatalogCheck* named = findCheck(request.check);
    const CheckFunction run = checkFunction(request.check);
    if (!named || !run) throw HostError("the probe has no check named " + request.check);
    Findings findings(request.settings, replyStep);
    // An exception from this load leaves check without a verdict, as it is outside the try; the
    // library is then loaded again below.
    if (request.loadFirst) {
        load(LoadRequest{request.plugin});
        reply(Loaded{});
    }
    // Started after the load above, so the seconds cover the loading below and the check, not that
    // first load.
    const auto start = std::chrono::steady_clock::now();
    const auto replySeconds = [&start] {
        const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
        reply(Seconds{ran.count()});
    };
    try {
        // Declaration order matters: the library, which observes the trace, is destroyed first,
        // then keepingTrace, whose callback uses the trace, and the trace last.
        std::optional<TraceWriter> trace;
        std::optional<BeforeEnding> keepingTrace;
        // fxhost tells a probe that ended before this step from one that ran
        // the plug-in.
        replyStep(kLoadingStep);
        PluginLibrary library = pluginLibrary(request.plugin);
        if (!request.trace.empty()) {
            trace.emplace(request.trace, request.plugin.library, library.shellId(), request.check);
            keepingTrace.emplace([&trace] { trace->writeOut(); });
            library.observe(&*trace);
        }
        const std::string detail = run(library, findings);
        const std::string warnings = findings.warnings();
        replySeconds();
        // With warnings the verdict is warn and the check's detail is dropped.
        if (!warnings.empty()) {
            reply(Result{Verdict::warn, warnings});
        } else {
            reply(Result{Verdict::pass, detail});
        }
    } catch (const CheckSkipped& skipped) {
        replySeconds();
        reply(Result{Verdict::skip, skipped.what()});
    } catch (const CallFault& fault) {
        replySeconds();
        reply(Result{Verdict::fail, fault.what(), true});
    } catch (const std::exception& error) {
        replySeconds();
        reply(Result{Verdict::fail, error.what(), false});
    }
}

} // namespace probe
