// The editor's X11 window under an X server of the test's own (Xvfb): it
// opens as a child of the host's window, paints, asks for and takes a new
// size, and is gone after close.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "host/hostrecorder.h"
#include "tests/editor/editedeffect.h"
#include <clipfx/opcodes.h>

extern char** environ;

namespace {
// An Xvfb on a display number it chooses itself, made DISPLAY while it runs.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        const std::string fd = std::to_string(pipe[1]);
        const char* arguments[] = {"Xvfb",    "-displayfd", fd.c_str(),   "-nolisten", "tcp",
                                   "-screen", "0",          "640x480x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(arguments),
                         environ) != 0)
            server = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // The server writes its number once it takes connections.
        std::string number;
        char c;
        while (server && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipe[0]);
        if (number.empty()) return;
        name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~VirtualDisplay() {
        if (!server) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    const std::string& display() const { return name; }

private:
    pid_t server = 0;
    std::string name;
};

std::set<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::set<Window> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        found.insert(children, children + count);
        if (children) XFree(children);
    }
    return found;
}

class X11WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new VirtualDisplay; }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override {
        if (server->display().empty()) GTEST_SKIP() << "Xvfb did not start";
        display = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override {
        if (!display) return;
        if (parent) XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
        AEffect* record = effect.getAeffect();
        return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
    }
    void* parentHandle() const {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
    }

    static VirtualDisplay* server;
    HostRecorder recorder;
    const HostRecorder::EntryCall entering{recorder};
    EditedEffect effect{HostRecorder::callback};
    Display* display = nullptr;
    Window parent = 0;
};
VirtualDisplay* X11WindowTest::server = nullptr;

TEST_F(X11WindowTest, OpensAChildOfTheHostsWindowThatPaintsAndGoesAtClose) {
    ASSERT_EQ(dispatch(effEditOpen, parentHandle()), 1);
    dispatch(effEditIdle);
    const std::set<Window> children = childrenOf(display, parent);
    ASSERT_EQ(children.size(), 1u);
    const Window child = *children.begin();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(effect.parameterEditor().windowHandle()), child);

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, child, &attributes));
    EXPECT_EQ(attributes.width, ParameterEditor::widthAt(1));
    EXPECT_EQ(attributes.height, ParameterEditor::heightAt(1, 2));
    EXPECT_EQ(attributes.map_state, IsViewable);
    XImage* image = XGetImage(display, child, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    EXPECT_GT(colours.size(), 2u);

    dispatch(effEditClose);
    EXPECT_TRUE(childrenOf(display, parent).empty());
    EXPECT_EQ(effect.parameterEditor().windowHandle(), nullptr);
}

// The pointer's events as the X server delivers them to the editor's window.
void send(Display* display, Window window, int type, int x, int y) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    if (type == MotionNotify) event.xbutton.state = Button1Mask;
    const long mask = type == ButtonPress     ? ButtonPressMask
                      : type == ButtonRelease ? ButtonReleaseMask
                                              : ButtonMotionMask;
    XSendEvent(display, window, False, mask, &event);
}

TEST_F(X11WindowTest, ADragInTheWindowAutomatesBetweenBeginAndEndEdit) {
    ASSERT_EQ(dispatch(effEditOpen, parentHandle()), 1);
    ParameterEditor& editor = effect.parameterEditor();
    const auto child = static_cast<Window>(reinterpret_cast<std::uintptr_t>(editor.windowHandle()));
    const ParameterEditor::Area bar = editor.bar(1);
    const int y = bar.y + bar.height / 2;
    send(display, child, ButtonPress, bar.x + bar.width / 4, y);
    send(display, child, MotionNotify, bar.x + bar.width * 3 / 4, y);
    send(display, child, ButtonRelease, bar.x + bar.width * 3 / 4, y);
    XSync(display, False);
    dispatch(effEditIdle);
    std::vector<VstInt32> opcodes;
    for (const HostCall& call : recorder.calls()) opcodes.push_back(call.opcode);
    EXPECT_EQ(opcodes, (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate,
                                              audioMasterAutomate, audioMasterEndEdit}));
    EXPECT_EQ(effect.getParameter(1), 0.75f);
    dispatch(effEditClose);
}

TEST_F(X11WindowTest, TakesTheSizeTheHostAgreesTo) {
    recorder.answer(audioMasterSizeWindow, 1);
    ASSERT_EQ(dispatch(effEditOpen, parentHandle()), 1);
    ParameterEditor& editor = effect.parameterEditor();
    const ParameterEditor::Area button = editor.sizeButton();
    editor.pointerDown(button.x + 1, button.y + 1);
    editor.pointerUp(button.x + 1, button.y + 1);
    dispatch(effEditIdle);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(
        display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(editor.windowHandle())),
        &attributes));
    EXPECT_EQ(attributes.width, ParameterEditor::widthAt(2));
    EXPECT_EQ(attributes.height, ParameterEditor::heightAt(2, 2));
    dispatch(effEditClose);
}

TEST_F(X11WindowTest, OutlivesTheHostsWindowDestroyedBeforeClose) {
    ASSERT_EQ(dispatch(effEditOpen, parentHandle()), 1);
    ParameterEditor& editor = effect.parameterEditor();
    const ParameterEditor::Area bar = editor.bar(0);
    editor.pointerDown(bar.x + 1, bar.y + 1);
    XDestroyWindow(display, parent);
    parent = 0;
    XSync(display, False);
    AEffect* record = effect.getAeffect();
    record->setParameter(record, 0, 0.9f);
    dispatch(effEditIdle);
    dispatch(effEditIdle);
    EXPECT_EQ(recorder.calls().back().opcode, audioMasterEndEdit);
    dispatch(effEditClose);
}

TEST_F(X11WindowTest, RefusesAWindowThatIsGone) {
    const Window gone = XCreateSimpleWindow(display, parent, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    EXPECT_EQ(dispatch(effEditOpen, reinterpret_cast<void*>(static_cast<std::uintptr_t>(gone))), 0);
    EXPECT_EQ(effect.parameterEditor().windowHandle(), nullptr);
    EXPECT_EQ(dispatch(effEditOpen, nullptr), 0);
}
} // namespace
