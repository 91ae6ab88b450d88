#include "fxhost/trace/reproprogram.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fxhost/trace/traceformat.h"

namespace trace {
namespace {
// effEditIdle, after which a host handles its windows' events.
constexpr std::int32_t kIdleOpcode = 19;
// INSTANCES and answers are used here but written by reproProgram, which has to put them first.
// host looks for an answer by instance and opcode, then falls back on one recorded inside the
// entry (-1), then on 2400 for opcode 1 and 0 for the rest. A callback made while the entry still
// runs counts as -1, because create has not returned and the instance's slot is still empty. The
// one slot more than INSTANCES keeps the array from having no elements when a trace creates no
// instance.
constexpr const char* kPrologue = R"(#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#define CALLING __cdecl
#else
#include <dlfcn.h>
#define CALLING
#endif

typedef struct Effect Effect;
typedef intptr_t(CALLING* Dispatcher)(Effect*, int32_t, int32_t, intptr_t, void*, float);
typedef void(CALLING* Process)(Effect*, float**, float**, int32_t);
typedef void(CALLING* ProcessDouble)(Effect*, double**, double**, int32_t);
typedef void(CALLING* SetParameter)(Effect*, int32_t, float);
typedef float(CALLING* GetParameter)(Effect*, int32_t);
struct Effect {
    int32_t magic;
    Dispatcher dispatcher;
    Process process;
    SetParameter setParameter;
    GetParameter getParameter;
    int32_t numPrograms, numParams, numInputs, numOutputs, flags;
    intptr_t resvd1, resvd2;
    int32_t initialDelay, realQualities, offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueID, version;
    Process processReplacing;
    ProcessDouble processDoubleReplacing;
    char future[56];
};
typedef intptr_t(CALLING* HostCallback)(Effect*, int32_t, int32_t, intptr_t, void*, float);
typedef Effect*(CALLING* Entry)(HostCallback);

struct Answer {
    int instance; /* -1: inside the entry */
    int32_t opcode;
    intptr_t answer;
};

static Effect* instances[INSTANCES + 1];
/* The size each instance's editor last asked its window to take, and how
   many times it asked. */
static struct {
    int width, height, count;
} asked[INSTANCES + 1];

static intptr_t CALLING host(Effect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt) {
    int instance = -1;
    size_t k;
    (void)ptr, (void)opt;
    for (k = 0; k < INSTANCES; ++k) {
        if (effect && instances[k] == effect) instance = (int)k;
    }
    if (opcode == 15 && instance >= 0) {
        asked[instance].width = index;
        asked[instance].height = (int)value;
        ++asked[instance].count;
    }
    for (k = 0; k < sizeof answers / sizeof answers[0]; ++k) {
        if (answers[k].instance == instance && answers[k].opcode == opcode) return answers[k].answer;
    }
    for (k = 0; k < sizeof answers / sizeof answers[0]; ++k) {
        if (answers[k].instance == -1 && answers[k].opcode == opcode) return answers[k].answer;
    }
    return opcode == 1 ? 2400 : 0;
}

static void step(const char* where) {
    fprintf(stderr, "%s\n", where);
    fflush(stderr);
}

static float bitsFloat(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static Effect* create(Entry entry, int withCallback) {
    Effect* effect = entry(withCallback ? host : NULL);
    if (!effect || effect->magic != 0x56737450) {
        fprintf(stderr, "the entry answered no usable record\n");
        exit(3);
    }
    return effect;
}

static intptr_t dispatch(int instance, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                         uint32_t opt) {
    Effect* effect = instances[instance];
    return effect->dispatcher(effect, opcode, index, value, ptr, bitsFloat(opt));
}

/* size bytes of fill, and room past them for a write beyond. */
static unsigned char* buffer(size_t size, int fill) {
    unsigned char* bytes = (unsigned char*)malloc(size + 16);
    memset(bytes, fill, size + 16);
    return bytes;
}

static unsigned char* copied(const unsigned char* data, size_t size) {
    unsigned char* bytes = buffer(size, 0);
    memcpy(bytes, data, size);
    return bytes;
}

/* One block: entry 0 accumulating, 1 replacing, 2 double; each buffer holds
   capacity samples, the inputs' first frames from the samples given. */
static void block(int instance, int entry, int32_t frames, size_t capacity, int inputs,
                  const void* const* samples, int outputs) {
    Effect* effect = instances[instance];
    const size_t size = entry == 2 ? sizeof(double) : sizeof(float);
    void** in = (void**)calloc((size_t)inputs + 1, sizeof(void*));
    void** out = (void**)calloc((size_t)outputs + 1, sizeof(void*));
    int c;
    for (c = 0; c < inputs; ++c) {
        in[c] = calloc(capacity + 1, size);
        memcpy(in[c], samples[c], (size_t)frames * size);
    }
    for (c = 0; c < outputs; ++c) out[c] = calloc(capacity + 1, size);
    if (entry == 0) effect->process(effect, (float**)in, (float**)out, frames);
    if (entry == 1) effect->processReplacing(effect, (float**)in, (float**)out, frames);
    if (entry == 2) effect->processDoubleReplacing(effect, (double**)in, (double**)out, frames);
    for (c = 0; c < inputs; ++c) free(in[c]);
    for (c = 0; c < outputs; ++c) free(out[c]);
    free(in);
    free(out);
}

)";

// main stays open at the end of this text: the calls follow as its statements, and reproProgram
// writes the closing brace. The "./" is put before a bare name because dlopen would search the
// system's library folders for a name without a slash. The line of (void) casts keeps a compiler
// from warning of unused functions when the trace has no call that needs them.
constexpr const char* kLoad = R"(int main(int argc, char** argv) {
    Entry entry = NULL;
    if (argc != 2) {
        fprintf(stderr, "usage: %s PLUGIN\n", argv[0]);
        return 2;
    }
#ifdef _WIN32
    {
        HMODULE library = LoadLibraryA(argv[1]);
        if (library) entry = (Entry)(void*)GetProcAddress(library, "VSTPluginMain");
        if (library && !entry) entry = (Entry)(void*)GetProcAddress(library, "main");
    }
#else
    {
        /* A bare file name is the file in the working folder. */
        char path[4096];
        void* library;
        snprintf(path, sizeof path, "%s%s", strchr(argv[1], '/') ? "" : "./", argv[1]);
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (library) *(void**)&entry = dlsym(library, "VSTPluginMain");
        if (library && !entry) *(void**)&entry = dlsym(library, "main");
    }
#endif
    if (!entry) {
        fprintf(stderr, "%s is no plug-in that loads\n", argv[1]);
        return 3;
    }
    (void)block, (void)buffer, (void)copied;
)";

// Bytes as a C initializer: {0x01, 0x02}, or {0} for none.
std::string byteList(const std::string& bytes) {
    // C before C23 has no empty initializer, so the array gets one byte; the length passed to
    // copied is still 0, and the byte is not copied.
    if (bytes.empty()) return "{0}";
    std::string text = "{";
    char hex[8];
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed and print
        // as eight digits, too long for hex.
        std::snprintf(hex, sizeof hex, "%s0x%02x", k == 0 ? "" : ",",
                      static_cast<unsigned char>(bytes[k]));
        text += hex;
        // Breaks the line after every 24 bytes; the comma comes with the next byte, so the break
        // needs none.
        if (k % 24 == 23) text += "\n    ";
    }
    return text + "}";
}

// A C string literal of text, every byte that is not plain as an escape.
// The host's windows, where the trace makes any: X11 windows on Linux
// (build with -lX11), plain Win32 windows on Windows.
constexpr const char* kWindows = R"(
static void* windows[WINDOWS + 1];
#ifdef _WIN32
static void* window(int width, int height) {
    HWND made = CreateWindowExA(0, "STATIC", "repro", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                width, height, NULL, NULL, GetModuleHandleA(NULL), NULL);
    return (void*)made;
}
static void events(void) {
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(30);
}
static void unwindow(void* made) {
    DestroyWindow((HWND)made);
    events();
}
static void resize(void* made, int width, int height) {
    RECT outer = {0, 0, 0, 0};
    outer.right = width;
    outer.bottom = height;
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos((HWND)made, NULL, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
#else
#include <X11/Xlib.h>
#include <unistd.h>
static Display* display;
static void* window(int width, int height) {
    Window made;
    XEvent event;
    if (!display) {
        XInitThreads();
        display = XOpenDisplay(NULL);
        if (!display) {
            fprintf(stderr, "no X display: set DISPLAY\n");
            exit(3);
        }
    }
    made = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, (unsigned)width,
                               (unsigned)height, 0, 0, 0x202020);
    XSelectInput(display, made, StructureNotifyMask);
    XMapWindow(display, made);
    do XNextEvent(display, &event);
    while (event.type != MapNotify);
    return (void*)(uintptr_t)made;
}
/* A host idles its editors about 33 times a second. */
static void events(void) {
    XEvent event;
    while (XPending(display) > 0) XNextEvent(display, &event);
    usleep(30000);
}
static void unwindow(void* made) {
    XDestroyWindow(display, (Window)(uintptr_t)made);
    XSync(display, False);
    events();
}
static void resize(void* made, int width, int height) {
    XResizeWindow(display, (Window)(uintptr_t)made, (unsigned)width, (unsigned)height);
    XSync(display, False);
}
#endif
/* The window each instance's editor was last opened in. Before an idle
   call, a host resizes it to the size its editor asked for since the last. */
static void* parents[INSTANCES + 1];
static int applied[INSTANCES + 1];
static void sized(int instance) {
    if (!parents[instance] || asked[instance].count == applied[instance]) return;
    applied[instance] = asked[instance].count;
    fprintf(stderr, "the window of instance %d resized to %d by %d, as the plug-in asked\n",
            instance, asked[instance].width, asked[instance].height);
    resize(parents[instance], asked[instance].width, asked[instance].height);
}
)";

// A person's input sent to the host's windows, where the trace sends any:
// XTest on X11 (build with -lXtst as well), SendInput on Windows.
constexpr const char* kInputCalls = R"(
enum { MOVE, PRESS, RELEASE, KEY };
#ifdef _WIN32
/* A mouse event at the point of the screen, in an absolute move's units. */
static INPUT mouse(POINT at, DWORD flags, DWORD data) {
    LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT event;
    memset(&event, 0, sizeof event);
    event.type = INPUT_MOUSE;
    event.mi.dx = (at.x * 65536 + width - 1) / (width > 1 ? width : 2);
    event.mi.dy = (at.y * 65536 + height - 1) / (height > 1 ? height : 2);
    event.mi.mouseData = data;
    event.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return event;
}
/* The key of the scan code that the X11 key code names (less 8). */
static INPUT key(int code, DWORD flags) {
    INPUT event;
    memset(&event, 0, sizeof event);
    event.type = INPUT_KEYBOARD;
    event.ki.wScan = (WORD)(code > 8 ? code - 8 : 0);
    event.ki.wVk = (WORD)MapVirtualKeyA(event.ki.wScan, MAPVK_VSC_TO_VK);
    event.ki.dwFlags = flags;
    return event;
}
static void input(void* made, int kind, int x, int y, int detail) {
    static const DWORD down[] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_MIDDLEDOWN,
                                 MOUSEEVENTF_RIGHTDOWN};
    static const DWORD up[] = {0, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_RIGHTUP};
    static const int held[] = {0, VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
    INPUT sent[4];
    UINT count = 0;
    POINT at;
    at.x = x;
    at.y = y;
    ClientToScreen((HWND)made, &at);
    sent[count++] = mouse(at, 0, 0);
    if (kind == PRESS && (detail == 4 || detail == 5)) {
        sent[count++] = mouse(at, MOUSEEVENTF_WHEEL, (DWORD)(detail == 4 ? 120 : -120));
    } else if ((kind == PRESS || kind == RELEASE) && detail >= 1 && detail <= 3) {
        /* A button that a process ended holding stays down: it is let go. */
        if (kind == PRESS && (GetAsyncKeyState(held[detail]) & 0x8000)) {
            sent[count++] = mouse(at, up[detail], 0);
        }
        sent[count++] = mouse(at, kind == PRESS ? down[detail] : up[detail], 0);
    } else if (kind == KEY) {
        sent[count++] = key(detail, 0);
        sent[count++] = key(detail, KEYEVENTF_KEYUP);
    }
    SendInput(count, sent, sizeof(INPUT));
    Sleep(10);
    events();
}
#else
#include <X11/extensions/XTest.h>
static void input(void* made, int kind, int x, int y, int detail) {
    int rootX, rootY, windowX, windowY;
    unsigned mask;
    Window root, child;
    XTranslateCoordinates(display, (Window)(uintptr_t)made, DefaultRootWindow(display), x, y,
                          &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    /* A button that a process ended holding stays down: it is let go. */
    XQueryPointer(display, (Window)(uintptr_t)made, &root, &child, &rootX, &rootY, &windowX,
                  &windowY, &mask);
    if (kind == PRESS && detail >= 1 && detail <= 5 && (mask & (Button1Mask << (detail - 1)))) {
        XTestFakeButtonEvent(display, (unsigned)detail, False, CurrentTime);
    }
    if (kind == PRESS || kind == RELEASE) {
        XTestFakeButtonEvent(display, (unsigned)detail, kind == PRESS, CurrentTime);
    } else if (kind == KEY) {
        XTestFakeKeyEvent(display, (unsigned)detail, True, CurrentTime);
        XTestFakeKeyEvent(display, (unsigned)detail, False, CurrentTime);
    }
    /* The window manager may pass the events on: it is given a moment. */
    XSync(display, False);
    usleep(10000);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
#endif
)";

// A C string literal of text, every byte that is not plain as an escape.
std::string literal(const std::string& text) {
    std::string quoted = "\"";
    char escape[8];
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A question mark is escaped too, since two of them and a third character could be read as
        // a trigraph.
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '?') {
            quoted += c;
        } else {
            // Three digits are written even for small bytes, because an octal escape ends after
            // three: a newline before a 7 becomes \0127, which C reads as \012 and then 7. A
            // shorter escape would swallow the digit.
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            quoted += escape;
        }
    }
    return quoted + "\"";
}

std::string number(long long value) { return std::to_string(value); }

// The bits rather than a decimal number, so that negative zero, infinities and a NaN's payload
// come through unchanged: 1.0f gives 0x3f800000u, which bitsFloat in the program turns back.
std::string floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08xu", static_cast<unsigned>(bits));
    return text;
}

// The statement that names a call, with its line in the trace. It has to stand before the call
// itself: step flushes, so after a crash the last line on standard error is the call that was
// running.
std::string where(const TraceCall& call, const std::string& what) {
    return "    step(" + literal("line " + number(call.line) + ": " + what) + ");\n";
}

// windows: whether the trace makes windows, whose events a host handles
// after each idle call.
std::string dispatchCall(const TraceCall& call, bool windows) {
    const std::string head = "dispatch(" + number(call.instance) + ", " + number(call.opcode) +
                             ", " + number(call.index) + ", ";
    const std::string tail = ", " + floatBits(call.opt) + ");\n";
    const std::string value = "(intptr_t)" + number(call.value);
    std::string text = where(call, "dispatch opcode " + number(call.opcode) + ", index " +
                                       number(call.index) + ", instance " + number(call.instance));
    if (call.pointer == kNone && call.opcode == kIdleOpcode && windows) {
        return text + "    sized(" + number(call.instance) + ");\n    " + head + value + ", NULL" +
               tail + "    events();\n";
    }
    if (call.pointer == kNone) return text + "    " + head + value + ", NULL" + tail;
    if (call.pointer == kText) {
        return text + "    {\n        char text[] = " + literal(call.data[0]) + ";\n        " +
               head + value + ", text" + tail + "    }\n";
    }
    if (call.pointer == kBytes || call.pointer == kArrangements) {
        const bool two = call.pointer == kArrangements;
        text += "    {\n        static const unsigned char data[] = " + byteList(call.data[0]) +
                ";\n        unsigned char* bytes = copied(data, " +
                number(static_cast<long long>(call.data[0].size())) + ");\n";
        if (two) {
            text += "        static const unsigned char other[] = " + byteList(call.data[1]) +
                    ";\n        unsigned char* more = copied(other, " +
                    number(static_cast<long long>(call.data[1].size())) + ");\n        " + head +
                    "(intptr_t)bytes, more" + tail + "        free(more);\n";
        } else {
            text += "        " + head + value + ", bytes" + tail;
        }
        return text + "        free(bytes);\n    }\n";
    }
    if (call.pointer == kWindowed) {
        return text + "    parents[" + number(call.instance) + "] = windows[" + call.data[0] +
               "];\n    " + head + value + ", parents[" + number(call.instance) + "]" + tail;
    }
    if (call.pointer == kPlaces) {
        return text + "    {\n        void* places[2] = {NULL, NULL};\n        " + head +
               "(intptr_t)&places[0], &places[1]" + tail + "    }\n";
    }
    const std::string size = call.pointer == kEvents ? "4096" : call.data[0];
    const std::string fill =
        call.pointer == kEvents ? "0" : number(static_cast<unsigned char>(call.data[1][0]));
    return text + "    {\n        unsigned char* bytes = buffer(" + size + ", " + fill +
           ");\n        " + head + value + ", bytes" + tail + "        free(bytes);\n    }\n";
}

std::string processCall(const TraceCall& call) {
    // The numbers that block in kPrologue tells the entries apart by; 2 also makes it use samples
    // of eight bytes.
    const int entry = call.entry == kAccumulating ? 0 : call.entry == kReplacing ? 1 : 2;
    // C allows no array without elements, so a block without inputs passes NULL, which block does
    // not read when its input count is 0.
    std::string inputs = "NULL";
    if (!call.inputs.empty()) {
        inputs = "samples";
    }
    std::string text = where(call, call.entry + ", block of " + number(call.frames) +
                                       " frames, instance " + number(call.instance));
    text += "    {\n";
    if (!call.inputs.empty()) {
        text += "        const void* const samples[] = {";
        // Names the arrays that reproProgram writes from trace.audio. An id may come twice, as in
        // {audio3, audio3}: block copies the samples for each channel, so the two inputs do not
        // share memory.
        for (std::size_t k = 0; k < call.inputs.size(); ++k) {
            text += (k == 0 ? "audio" : ", audio") + number(call.inputs[k]);
        }
        text += "};\n";
    }
    // The arguments follow the parameters of block: instance, entry, frames, capacity, input
    // count, samples, output count.
    text += "        block(" + number(call.instance) + ", " + number(entry) + ", " +
            number(call.frames) + ", " + number(static_cast<long long>(call.capacity)) + ", " +
            number(static_cast<long long>(call.inputs.size())) + ", " + inputs + ", " +
            number(call.outputs) + ");\n    }\n";
    return text;
}

std::string callText(const TraceCall& call, bool windows) {
    const std::string effect = "instances[" + number(call.instance) + "]";
    switch (call.kind) {
    case TraceCall::Kind::created:
        return where(call, "the entry, instance " + number(call.instance)) + "    " + effect +
               " = create(entry, " + (call.callback ? "1" : "0") + ");\n";
    case TraceCall::Kind::dispatch: return dispatchCall(call, windows);
    case TraceCall::Kind::process: return processCall(call);
    case TraceCall::Kind::set:
        return where(call, "setParameter(" + number(call.index) + "), instance " +
                               number(call.instance)) +
               "    " + effect + "->setParameter(" + effect + ", " + number(call.index) +
               ", bitsFloat(" + floatBits(call.opt) + "));\n";
    case TraceCall::Kind::get:
        return where(call, "getParameter(" + number(call.index) + "), instance " +
                               number(call.instance)) +
               "    " + effect + "->getParameter(" + effect + ", " + number(call.index) + ");\n";
    case TraceCall::Kind::window:
        return where(call, "the host's window " + number(call.instance) + " made") +
               "    windows[" + number(call.instance) + "] = window(" + number(call.index) + ", " +
               number(call.value) + ");\n";
    case TraceCall::Kind::unwindow:
        return where(call, "the host's window " + number(call.instance) + " destroyed") +
               "    unwindow(windows[" + number(call.instance) + "]);\n";
    case TraceCall::Kind::input: {
        std::string kind = call.entry;
        for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return where(call, call.entry + " input to the host's window " + number(call.instance)) +
               "    input(windows[" + number(call.instance) + "], " + kind + ", " +
               number(call.index) + ", " + number(call.value) + ", " + number(call.opcode) + ");\n";
    }
    }
    return "";
}
} // namespace

std::optional<std::string> reproProgram(const Trace& trace) {
    if (trace.threads > 1) return std::nullopt;
    int instances = 0;
    int windows = 0;
    bool inputs = false;
    for (const TraceCall& call : trace.calls) {
        inputs = inputs || call.kind == TraceCall::Kind::input;
        if (call.pointer == kEvents && call.data[0] != "0") return std::nullopt;
        if (call.kind == TraceCall::Kind::created) ++instances;
        if (call.kind == TraceCall::Kind::window) ++windows;
    }
    std::string text = "/* The calls of the check \"" + trace.check +
                       "\", as fxhost check --repro recorded them. Build with\n"
                       "   cc THIS.c -ldl" +
                       std::string(windows ? " -lX11" : "") + (inputs ? " -lXtst" : "") +
                       " (for a Windows DLL, a C compiler for Windows) and run as\n"
                       "   ./a.out PLUGIN: each call is named on standard error before it is made. "
                       "*/\n";
    text += "#define INSTANCES " + number(instances) + "\n";
    text += "#include <stdint.h>\n\nstatic const struct {\n    int instance;\n    int32_t "
            "opcode;\n    intptr_t answer;\n} answers[] = {\n";
    for (const auto& [instance, opcodes] : trace.answers) {
        for (const auto& [opcode, answer] : opcodes) {
            text += "    {" + number(instance) + ", " + number(opcode) + ", (intptr_t)" +
                    number(answer) + "},\n";
        }
    }
    text += "    {-2, 0, 0}};\n\n";
    for (const auto& [id, audio] : trace.audio) {
        text += std::string("static const ") + (audio.doubles ? "uint64_t" : "uint32_t") +
                " audio" + number(id) + "[] = ";
        const std::size_t size = audio.doubles ? 8 : 4;
        std::string words = "{";
        char hex[24];
        for (std::size_t k = 0; k < audio.bytes.size(); k += size) {
            std::uint64_t word = 0;
            std::memcpy(&word, audio.bytes.data() + k, size);
            std::snprintf(hex, sizeof hex, "%s0x%llxu", k == 0 ? "" : ",",
                          static_cast<unsigned long long>(word));
            words += hex;
            if ((k / size) % 8 == 7) words += "\n    ";
        }
        text += (audio.bytes.empty() ? std::string("{0}") : words + "}") + ";\n";
    }
    text += "\n";
    text += kPrologue;
    if (windows) text += "#define WINDOWS " + number(windows) + "\n" + kWindows;
    if (inputs) text += kInputCalls;
    text += kLoad;
    if (windows) text += "    (void)unwindow, (void)sized;\n";
    for (const TraceCall& call : trace.calls) text += callText(call, windows > 0);
    text += "    fprintf(stderr, \"the calls ran to their end\\n\");\n    return 0;\n}\n";
    return text;
}

} // namespace trace
