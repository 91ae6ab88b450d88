// The trace of a check: the calls it made to the plug-in, in their order,
// as lines of words in the probe protocol's escaping (protocol/protocol.h),
// written as the calls are made so that a trace stands when the plug-in
// crashes mid-call. docs/traces.md describes the lines; `fxhost replay`
// plays them.
#pragma once

namespace trace {

constexpr const char* kName = "fxhost-trace";
constexpr int kVersion = 1;

// Lines. I is the instance (numbered from 0 in the order of creation), T the
// thread (numbered from 0 in the order of its first call).
constexpr const char* kPlugin = "plugin"; // PATH: the library, as the check loaded it
constexpr const char* kShell = "shell";   // ID: the plug-in of a shell library, 0: none
constexpr const char* kCheck = "check";   // NAME: the check that made the calls
constexpr const char* kNew = "new";       // I T CALLBACK: the entry is called to create I, given
                                          // a host callback (1) or none (0)
constexpr const char* kDispatch = "dispatch"; // I T OPCODE INDEX VALUE OPT KIND DATA...
constexpr const char* kAudio = "audio";       // ID float|double HEX: samples, once each
constexpr const char* kProcess = "process";   // I T ENTRY FRAMES CAPACITY OUTPUTS AUDIO-ID...
constexpr const char* kSet = "set";           // I T INDEX BITS: setParameter
constexpr const char* kGet = "get";           // I T INDEX: getParameter
constexpr const char* kHost = "host";         // I T OPCODE INDEX VALUE ANSWER: the plug-in
                                              // called the host; I is - inside the entry
constexpr const char* kWindow = "window";     // W T WIDTH HEIGHT: the host made window W
constexpr const char* kUnwindow = "unwindow"; // W T: the host destroyed window W
constexpr const char* kInput = "input";       // W T KIND X Y DETAIL: the host sent a person's
                                              // input to window W
constexpr const char* kAfter = "after";       // T CALL: thread T's next call began after call
                                              // number CALL (of another thread) returned

// What a dispatch passes through its pointer (KIND DATA...).
constexpr const char* kNone = "none";                 // a null pointer
constexpr const char* kText = "text";                 // TEXT: a text the host passes in
constexpr const char* kBytes = "bytes";               // HEX: bytes the host passes in
constexpr const char* kArrangements = "arrangements"; // HEX HEX: speaker arrangements
                                                      // through value and the pointer
constexpr const char* kEvents = "events";             // COUNT: an event list
constexpr const char* kPlaces = "places";             // a pointer to fill through value
                                                      // and one through the pointer
constexpr const char* kWindowed = "window";           // W: the host's window W (effEditOpen)
constexpr const char* kBuffer = "buffer";             // SIZE FILL: a buffer the plug-in
                                                      // writes into, filled with FILL

// Kinds of input (KIND, window/hostwindows.h): move, the pointer moved to
// (X, Y) inside the window; press and release, then the button DETAIL (4 and
// 5: the wheel's turns); key, then the key of code DETAIL pressed and
// released.

// Processing entries (ENTRY).
constexpr const char* kAccumulating = "process";
constexpr const char* kReplacing = "replacing";
constexpr const char* kDoubleReplacing = "double";

} // namespace trace
