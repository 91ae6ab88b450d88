// fxhost's exit statuses, as docs/fxhost.md and --help document them.
#pragma once

enum ExitStatus : int {
    // Done; for check, no check failed (warnings allowed).
    kExitDone = 0,
    // check: at least one check failed; compare: the builds differ; render:
    // the output differs from its reference; replay: the fault shows.
    kExitCheckFailed = 1,
    // The command line is wrong: an unknown option or check name, a missing
    // or malformed argument, a parameter index the plug-in does not have.
    // Nothing was run.
    kExitUsage = 2,
    // The plug-in cannot be loaded: its file is missing, it is no loadable
    // library, it exports no entry, or loading it crashed or hung.
    kExitNotLoadable = 3,
    // Any other error, such as a file that cannot be read or written, a
    // probe reply that breaks the protocol, a trace that breaks its format,
    // or a probe that ran nothing of the plug-in (it could not start).
    kExitError = 4,
};

// The statuses as --help lists them.
constexpr const char* kExitStatusHelp =
    "exit status: 0 done (check: no check failed), 1 a check failed (compare, render --expect: "
    "a difference; replay: the fault shows), "
    "2 usage error, "
    "3 plug-in not loadable, 4 other error (a file that cannot be read or written, a broken probe "
    "reply, a malformed trace, a probe that could not start)";
