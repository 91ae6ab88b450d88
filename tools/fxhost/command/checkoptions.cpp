/*
 * Binds the command line's words to a CheckOptions and picks from the catalog the checks they ask
 * for. The constructor registers the options, and parsing then writes through the references it
 * bound, so the CheckOptionSet and its CheckOptions must outlive the parse. settle() comes next,
 * turning the level's word and the seed into settings. chosenChecks() reads that level, so it
 * belongs after settle().
 */
#include "fxhost/command/checkoptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <random>

#include "fxhost/protocol/usageerror.h"

namespace {
bool listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> catalogNames() {
    std::vector<std::string> names;
    for (const CatalogCheck& check : checkCatalog()) names.emplace_back(check.name);
    return names;
}
} // namespace

// Walks the catalog rather than the names given, so a name repeated in --only still yields one
// entry and the order typed doesn't matter. The pointers refer to the catalog's own entries.
std::vector<const CatalogCheck*> chosenChecks(const CheckOptions& options) {
    std::vector<const CatalogCheck*> chosen;
    for (const CatalogCheck& named : checkCatalog()) {
        // With --only a,b --skip b, only a is left: the level is ignored, but --skip still
        // applies.
        const bool wanted = options.only.empty() ? named.level <= options.settings.level
                                                 : listed(options.only, named.name);
        if (wanted && !listed(options.skip, named.name)) {
            chosen.push_back(&named);
        }
    }
    if (chosen.empty()) throw UsageError("--only and --skip leave no check to run");
    return chosen;
}

CheckOptionSet::CheckOptionSet(CLI::App* command, CheckOptions& options) : options(options) {
    command->add_flag("--strict", options.settings.strict,
                      "hold the whole contract: every deviation fails");
    command
        ->add_option("--level", level,
                     "host: what hosts do to a plug-in; stress: beyond that as well")
        ->check(CLI::IsMember({"host", "stress"}))
        ->capture_default_str();
    command
        ->add_option("--timeout", options.timeoutSeconds,
                     "seconds one check may run before it is stopped and fails")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    command->add_option("--display", options.display,
                        "the X display the editors open on (default: DISPLAY, else an X server "
                        "of fxhost's own, Xvfb with a window manager)");
    const std::vector<std::string> names = catalogNames();
    // Without allow_extra_args(false), a list option would also take the words after it, such as a
    // plug-in's path. Each --only takes one word, split at its commas.
    onlyOption =
        command
            ->add_option("--only", options.only,
                         "run only these checks (names as --list shows them, also comma-separated)")
            ->type_name("NAME[,NAME...]")
            ->allow_extra_args(false)
            ->delimiter(',')
            ->check(CLI::IsMember(names));
    skipOption = command->add_option("--skip", options.skip, "run every check but these")
                     ->type_name("NAME[,NAME...]")
                     ->allow_extra_args(false)
                     ->delimiter(',')
                     ->check(CLI::IsMember(names));
    seedOption = command
                     ->add_option("--seed", seed,
                                  "seed every random choice of the checks with N (default: a "
                                  "random seed; every run prints its seed)")
                     ->type_name("N");
    command
        ->add_option("--sample-rates", options.settings.sampleRates,
                     "the sample rates in Hz the processing check runs at")
        ->type_name("HZ[,HZ...]")
        ->allow_extra_args(false)
        ->delimiter(',')
        ->check(CLI::Range(8000, 768000))
        ->capture_default_str();
    // Zero is in range, so a block of no frames can be asked for.
    command
        ->add_option("--block-sizes", options.settings.blockSizes,
                     "the block sizes in frames the processing check runs, each and varied "
                     "from call to call up to the largest")
        ->type_name("FRAMES[,FRAMES...]")
        ->allow_extra_args(false)
        ->delimiter(',')
        ->check(CLI::Range(0, 16384))
        ->capture_default_str();
}

// Counts uses of the option instead of testing the value, so --seed 0 is a given seed. Meaningful
// only after parsing.
bool CheckOptionSet::seedGiven() const { return seedOption->count() > 0; }

void CheckOptionSet::settle() {
    const std::optional<CheckLevel> named = levelNamed(level);
    // Reached only if the words --level accepts and those levelNamed() knows differ, so a new
    // level has to be added to both.
    if (!named) throw UsageError("there is no check level named " + level);
    options.settings.level = *named;
    // The seed drawn is stored in the settings, so every later reader sees the same one; a second
    // settle() without --seed would draw another.
    options.settings.seed = seedGiven() ? seed : std::random_device{}();
}
