/*
 * Carries one library through a scan by polling. A job first runs fxhost check as a child process;
 * checkFinished notes its time or stops it at the limit, and checkOutcome turns exit status, JSON
 * report and last output line into a verdict. Then, where the verdict allows it, a PictureJob runs
 * as a second stage. concluded separates the two: until it is set the check is the running child,
 * afterwards the pictures are. A job made from a known verdict starts at the second stage.
 */
#include "fxhost/scan/scanjob.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/command/exitstatus.h"
#include "fxhost/scan/jsonfile.h"
#include "fxhost/scan/jsontext.h"
#include "fxhost/scan/lastline.h"
#include "fxhost/scan/scanjson.h"

namespace fs = std::filesystem;

namespace {
// The most of the plug-in's output a scan keeps per check.
constexpr std::size_t kKeptOutput = 4096;

// The child is given this spelling of the path and its messages are searched for the same one, so
// both sides must go through here.
std::string absolutePath(const std::string& path) {
    return fs::absolute(path).lexically_normal().string();
}

// The text at key, empty when it is missing or null.
std::string textAt(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// The first check that hung, of the checks that open the editor or of the
// others: fxhost check's detail of a check that did not end within its time
// limit starts so, and one a plain replay did not hang in is no FAIL.
const ReportCase* hungCheck(const std::vector<ReportCase>& checks, bool editor) {
    constexpr std::string_view kHangWords = "did not finish within ";
    for (const ReportCase& c : checks) {
        if (c.level == Level::fail && c.detail.rfind(kHangWords, 0) == 0 &&
            opensEditor(c.name) == editor) {
            return &c;
        }
    }
    return nullptr;
}

// The first FAIL decides, a WARN is remembered in case a FAIL follows, and other levels change
// nothing; an empty list passes.
Verdict worst(const std::vector<ReportCase>& checks) {
    Verdict verdict = Verdict::pass;
    for (const ReportCase& c : checks) {
        if (c.level == Level::fail) return Verdict::fail;
        if (c.level == Level::warn) verdict = Verdict::warn;
    }
    return verdict;
}

// The verdict of a check that ran, from its JSON report.
void readReport(const std::string& path, ScannedPlugin& plugin) {
    const std::optional<nlohmann::json> report = readJsonFile(path);
    if (!report) {
        plugin.verdict = Verdict::error;
        plugin.note = "fxhost check wrote no readable report";
        return;
    }
    try {
        // at and get throw for a missing or mistyped member, which the catch turns into an error
        // verdict; what was filled in before the throw stays in plugin.
        plugin.checks = reportCasesOf(report->at("cases"), kKeptOutput);
        plugin.seed = wholeOf<std::uint32_t>(report->at("seed"));
        const auto identity = report->find("identity");
        if (identity != report->end() && identity->is_object()) {
            plugin.effect = textAt(*identity, "effect");
            plugin.vendor = textAt(*identity, "vendor");
            for (const nlohmann::json& held : identity->value("shell", nlohmann::json::array())) {
                plugin.shellPlugins.push_back(
                    {wholeOf<std::int32_t>(held.at("id")), held.at("name").get<std::string>()});
            }
        }
    } catch (const nlohmann::json::exception& error) {
        plugin.verdict = Verdict::error;
        plugin.note = std::string("fxhost check's report is not of its layout: ") + error.what();
        return;
    }
    plugin.verdict = worst(plugin.checks);
    for (const ReportCase& c : plugin.checks) {
        if (c.level != Level::fail) continue;
        plugin.note = c.name + ": " + c.detail;
        break;
    }
}
} // namespace

// Takes what follows the path in the message, then strips the phrase and after it the colon, in
// that order. With path /p/a.so, "/p/a.so is not a plug-in: no entry" leaves " no entry" and
// answers "not a plug-in: no entry". If nothing is left, the whole message is quoted instead.
std::string notPluginNote(const std::string& message, const std::string& path) {
    std::string why = message;
    const std::size_t at = message.find(path);
    if (at != std::string::npos) why = message.substr(at + path.size());
    for (const std::string said : {" is not a plug-in", ":"}) {
        if (why.rfind(said, 0) == 0) why.erase(0, said.size());
    }
    const std::size_t text = why.find_first_not_of(' ');
    return "not a plug-in: " + (text == std::string::npos ? message : why.substr(text));
}

// Any failure but hung reads as a crash, so noPlugin must be dealt with before, as checkOutcome
// does.
const char* loadFaultText(LoadFailure failure) noexcept {
    return failure == LoadFailure::hung ? "hung while loading" : "crashed while loading";
}

// The check starts here, with the clock read before it. number names the job's files in the work
// folder, so jobs running together need different ones.
ScanJob::ScanJob(const ScanJobSetup& setup, std::string library, std::string target,
                 std::size_t number)
    : setup(setup), number(number), path(std::move(library)), target(std::move(target)),
      report(setup.workFolder + "/" + std::to_string(number) + ".json"),
      output(setup.workFolder + "/" + std::to_string(number) + ".out"),
      limitSeconds(setup.pluginTimeoutSeconds), start(std::chrono::steady_clock::now()) {
    std::vector<std::string> words = setup.fxhost;
    words.insert(words.end(), {"check", absolutePath(path), "--json", report});
    words.insert(words.end(), setup.checkOptions.begin(), setup.checkOptions.end());
    ChildCommand command;
    command.arguments = std::move(words);
    command.output = output;
    check = std::make_unique<ChildProcess>(command);
}

ScanJob::ScanJob(const ScanJobSetup& setup, ScannedPlugin known, std::size_t number)
    : setup(setup), number(number), path(known.path), target(known.target),
      limitSeconds(setup.pluginTimeoutSeconds), start(std::chrono::steady_clock::now()) {
    // concluded must be filled before startPictures, which reads its checks; it also makes
    // finished skip the check that this job does not have.
    concluded.emplace();
    concluded->plugin = std::move(known);
    concluded->lasting = true;
    startPictures();
}

ScanJob::~ScanJob() {
    // Lets go of the child before removing the files it was given. A job from a known verdict has
    // neither, and the result of the removes is ignored.
    check.reset();
    std::remove(report.c_str());
    std::remove(output.c_str());
}

// To be called until it answers true; one call can judge the check, start the pictures and look at
// them. After that concluded holds the result and further calls answer true without more work.
bool ScanJob::finished() {
    if (!concluded) {
        if (!checkFinished()) return false;
        concluded = checkOutcome();
        const int status = check->status();
        // A shell library's own entry gives way to its plug-ins, which get
        // pictures of their own.
        if (setup.pictures && !overran && (status == kExitDone || status == kExitCheckFailed) &&
            concluded->plugin.verdict != Verdict::error && !standsForShell(concluded->plugin)) {
            startPictures();
        }
    }
    if (pictures) {
        if (!pictures->finished()) return false;
        concluded->plugin.pictures = pictures->pictures();
        pictures.reset();
    }
    return true;
}

void ScanJob::startPictures() {
    const std::vector<ReportCase>& checks = concluded->plugin.checks;
    // No job is started in this case, so pictures stays null and finished has nothing to wait for;
    // the reason stands where the charts would be.
    if (const ReportCase* hung = hungCheck(checks, false)) {
        Pictures none;
        none.transferMissing = "not tried: its check " + hung->name + " hung";
        none.levelsMissing = none.transferMissing;
        concluded->plugin.pictures = std::move(none);
        return;
    }
    // An editor that hung in its check would hang again; the charts open
    // none.
    PictureDisplay display = setup.display;
    if (const ReportCase* hung = hungCheck(checks, true)) {
        display = {"", "not tried: its check " + hung->name + " hung"};
    }
    pictures = std::make_unique<PictureJob>(setup.fxhost, absolutePath(path),
                                            setup.workFolder + "/" + std::to_string(number),
                                            setup.checkTimeoutSeconds, deadline(), display);
}

// Null once the check has been judged and no pictures are under way, so callers must test it.
const ChildProcess* ScanJob::child() const noexcept {
    if (!concluded) return check.get();
    return pictures ? pictures->child() : nullptr;
}

bool ScanJob::checkFinished() {
    // The end is tested before the limit, so a check that ended between two polls counts by its
    // status even if the limit has passed since.
    if (check->ended()) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return true;
    }
    if (std::chrono::steady_clock::now() - start < std::chrono::seconds(limitSeconds)) {
        return false;
    }
    check->stop();
    overran = true;
    seconds = limitSeconds;
    return true;
}

ScanOutcome ScanJob::checkOutcome() const {
    ScanOutcome result;
    ScannedPlugin& plugin = result.plugin;
    plugin.path = path;
    plugin.target = target;
    plugin.seconds = seconds;
    // Comes first because the status and report of a child stopped midway do not tell a verdict.
    if (overran) {
        plugin.verdict = Verdict::fail;
        plugin.note = "did not finish within " + std::to_string(limitSeconds) + " s";
        return result;
    }
    const int status = check->status();
    if (status == kExitDone || status == kExitCheckFailed) {
        readReport(report, plugin);
        // A check skipped here (an editor without a display) may run in a
        // later scan: the verdict is not kept.
        result.lasting = plugin.verdict != Verdict::error &&
                         std::none_of(plugin.checks.begin(), plugin.checks.end(),
                                      [](const ReportCase& c) { return c.level == Level::skip; });
        return result;
    }
    const std::string said = lastLine(output);
    if (status != kExitNotLoadable) {
        plugin.verdict = Verdict::error;
        plugin.note = "fxhost check ended with status " + std::to_string(status) +
                      (said.empty() ? "" : ": " + said);
        return result;
    }
    const LoadFailure failure = loadFailureIn(said, absolutePath(path));
    if (failure == LoadFailure::noPlugin) {
        result.lasting = true;
        plugin.verdict = Verdict::none;
        plugin.note = notPluginNote(said, absolutePath(path));
        return result;
    }
    // The fault and its reason are handed on beside the note, so the caller need not parse them
    // out of it; a hung load's note reads "hung while loading: " and then the reason.
    result.loadFault = failure;
    plugin.verdict = Verdict::fail;
    result.loadReason = loadFailureReason(said, absolutePath(path));
    plugin.note = std::string(loadFaultText(failure)) + ": " + result.loadReason;
    return result;
}
