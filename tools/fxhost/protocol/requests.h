// The requests fxhost sends the probe, one struct per command, each written
// by encodeRequest and read back by decodeRequest as the lines that
// protocol.h describes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fxhost/protocol/automation.h"
#include "fxhost/protocol/blocksizes.h"
#include "fxhost/protocol/checksettings.h"
#include "fxhost/protocol/parametersetting.h"
#include "fxhost/protocol/protocol.h"

namespace probe {

// The plug-in a request is about: the library as the probe's system names it,
// and the ID of the plug-in of a shell library to open (0: the library's own).
struct PluginRef {
    std::string library;
    std::int32_t shellId = 0;
};

// A bank or program chunk, as effGetChunk gives it and effSetChunk takes it.
struct StateChunk {
    std::string kind; // "bank" or "program"
    std::string bytes;
};

// Loads the library and calls its entry once.
struct LoadRequest {
    PluginRef plugin;
};

// What a host reads from a fresh instance.
struct InfoRequest {
    PluginRef plugin;
    // With grid >= 2, every parameter's display and label at grid values
    // evenly spaced from 0 to 1.
    int grid = 0;
    // Given to the fresh instance before anything is read, in order: the
    // chunks, then the settings.
    std::vector<StateChunk> restore;
    std::vector<ParameterSetting> settings;
    // How long the plug-in may take to load and open (0: no limit).
    unsigned loadTimeoutSeconds = 0;
};

// How a render runs: what fxhost asks for, and what the probe reads.
struct RenderSettings {
    // Channels of the interleaved input: a mono input feeds every input of
    // the effect; input i otherwise takes channel i, and inputs beyond take
    // silence. More channels than inputs is refused.
    int channels = 1;
    int sampleRate = 44100;
    BlockSizes blockSizes;
    std::vector<ParameterSetting> settings;
    // Parameters moved during the render; with splitBlocks, blocks are cut
    // at each point so that it lands on its frame.
    std::vector<AutomationEntry> automation;
    bool splitBlocks = false;
    // After the input, silence goes in while the tail lasts, for at most
    // this many frames (0: none).
    long long tailMax = 0;
    // The initial delay is dropped from the start and rendered on at the end.
    bool compensate = false;
    // What messages call the input.
    std::string inputName = "the input";
};

// An audio file of 32-bit floats through the effect into another.
struct RenderRequest : RenderSettings {
    PluginRef plugin;
    std::string input;
    std::string output;
    unsigned loadTimeoutSeconds = 0;
};

// One check, by name.
struct CheckRequest {
    PluginRef plugin;
    std::string check;
    // Where the trace of its calls goes; none where empty.
    std::string trace;
    CheckSettings settings;
    // Loads the library first, as LoadRequest does, and says Loaded.
    bool loadFirst = false;
};

// A trace's calls played again.
struct ReplayRequest {
    PluginRef plugin;
    std::string trace;
};

// The editor opened in a window of the host's on a fresh instance that was
// given the settings, idled for idleMilliseconds, and its picture written
// to the file picture names, as a binary PPM image (P6); where picture is
// empty, idled until a person closes the window instead.
struct EditorRequest {
    PluginRef plugin;
    std::vector<ParameterSetting> settings;
    unsigned idleMilliseconds = 0;
    std::string picture;
};

// A request of a batch, run in a process of its own and stopped after
// limitSeconds (0: never); where its check fails in a way a plain replay can
// show, the replay request is run after it (none where empty), with the
// replies REPLAY-REPLY-0, -1 and so on.
struct BatchJob {
    std::string request;
    std::string reply;
    unsigned limitSeconds = 0;
    std::string replayRequest = {};
    std::string replayReply = {};
};

struct BatchRequest {
    std::vector<BatchJob> jobs;
};

using Command = std::variant<LoadRequest, InfoRequest, RenderRequest, CheckRequest, ReplayRequest,
                             BatchRequest, EditorRequest>;

struct Request {
    Command command;
    // Seconds before the probe stops itself; 0: none.
    unsigned timeoutSeconds = 0;
    // Where the plug-in's own output goes; nowhere else where empty.
    std::string printed = {};
};

// The request file's text: the greeting, then the command's lines.
std::string encodeRequest(const Request& request);
// The request in a request file's text; throws ProtocolError when it does not
// keep the protocol: no greeting, another version, an unknown command, or a
// field that is missing where needed or holds no value of its kind. Fields
// it does not know are skipped.
Request decodeRequest(const std::string& text);

bool operator==(const PluginRef& a, const PluginRef& b);
bool operator==(const StateChunk& a, const StateChunk& b);
bool operator==(const LoadRequest& a, const LoadRequest& b);
bool operator==(const InfoRequest& a, const InfoRequest& b);
bool operator==(const RenderRequest& a, const RenderRequest& b);
bool operator==(const CheckRequest& a, const CheckRequest& b);
bool operator==(const ReplayRequest& a, const ReplayRequest& b);
bool operator==(const EditorRequest& a, const EditorRequest& b);
bool operator==(const BatchJob& a, const BatchJob& b);
bool operator==(const BatchRequest& a, const BatchRequest& b);
bool operator==(const Request& a, const Request& b);

} // namespace probe
