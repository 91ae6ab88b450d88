// The editor's X11 window under an X server of the test's own (Xvfb): it
// opens as a child of the host's window, paints, takes a drag as automation,
// asks for and takes a new size, is gone after close, and outlives a host
// window destroyed before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <X11/Xlib.h>

#include "host/hostrecorder.h"
#include "tests/editor/editedeffect.h"
#include "tests/x11window/hostwindow.h"
#include "tests/x11window/virtualdisplay.h"
#include <clipfx/opcodes.h>

namespace {
// The handle carries the window's id itself, not an address, so it is cast back through uintptr_t,
// the reverse of what HostWindow::handle() does.
Window windowOf(void* handle) {
    return static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle));
}

// One X server serves the whole suite, while each test gets its own host window, recorder and
// effect. Members go in reverse order, so the effect is destroyed before the host window it was
// opened in.
class X11WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new VirtualDisplay; }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override {
        if (server->display().empty()) GTEST_SKIP() << "Xvfb did not start";
        // Made only once the server is known to run: HostWindow opens whatever DISPLAY names, and
        // VirtualDisplay sets that.
        host = std::make_unique<HostWindow>(400, 300);
        ASSERT_TRUE(host->made());
    }
    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
        AEffect* record = effect.getAeffect();
        return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
    }
    std::vector<VstInt32> opcodes() const {
        std::vector<VstInt32> sent;
        for (const HostCall& call : recorder.calls()) sent.push_back(call.opcode);
        return sent;
    }

    static VirtualDisplay* server;
    std::unique_ptr<HostWindow> host;
    HostRecorder recorder;
    // Stands between recorder and effect so that it is in place while the effect is constructed
    // with the static callback, and lasts until the effect is gone.
    const HostRecorder::EntryCall entering{recorder};
    EditedEffect effect{HostRecorder::callback};
};
VirtualDisplay* X11WindowTest::server = nullptr;

TEST_F(X11WindowTest, OpensAChildOfTheHostsWindowThatPaintsAndGoesAtClose) {
    ASSERT_EQ(dispatch(effEditOpen, host->handle()), 1);
    dispatch(effEditIdle);
    const std::vector<void*> children = host->children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front(), effect.parameterEditor().windowHandle());
    int width = 0, height = 0;
    ASSERT_TRUE(host->size(children.front(), width, height));
    EXPECT_EQ(width, ParameterEditor::widthAt(1));
    EXPECT_EQ(height, ParameterEditor::heightAt(1, 2));
    // A window filled with one colour, or showing just two, does not count as painted.
    EXPECT_GT(host->colours(children.front()).size(), 2u);

    dispatch(effEditClose);
    EXPECT_TRUE(host->children().empty());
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
    // Motion and button events share their layout up to state, so a motion can be filled in
    // through xbutton too.
    if (type == MotionNotify) event.xbutton.state = Button1Mask;
    const long mask = type == ButtonPress     ? ButtonPressMask
                      : type == ButtonRelease ? ButtonReleaseMask
                                              : ButtonMotionMask;
    // Without propagation the event reaches only clients that selected this mask on the window
    // itself, so the drag also depends on the editor having asked for these events.
    XSendEvent(display, window, False, mask, &event);
}

TEST_F(X11WindowTest, ADragInTheWindowAutomatesBetweenBeginAndEndEdit) {
    ASSERT_EQ(dispatch(effEditOpen, host->handle()), 1);
    ParameterEditor& editor = effect.parameterEditor();
    const Window child = windowOf(editor.windowHandle());
    const ParameterEditor::Area bar = editor.bar(1);
    const int y = bar.y + bar.height / 2;
    send(host->display, child, ButtonPress, bar.x + bar.width / 4, y);
    send(host->display, child, MotionNotify, bar.x + bar.width * 3 / 4, y);
    send(host->display, child, ButtonRelease, bar.x + bar.width * 3 / 4, y);
    // The sent events may still wait in this connection's buffer; the sync gets them to the server
    // before the editor idles.
    host->handleMessages();
    dispatch(effEditIdle);
    // The list is compared whole, so any further recorded call, even one made while opening, fails
    // the test. The release is at the motion's place and adds no third automate.
    EXPECT_EQ(opcodes(), (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate,
                                                audioMasterAutomate, audioMasterEndEdit}));
    // Compared exactly. The offsets are whole pixels: a bar 200 wide is pressed at 50 and dragged
    // to 150.
    EXPECT_EQ(effect.getParameter(1), 0.75f);
    dispatch(effEditClose);
}

TEST_F(X11WindowTest, TakesTheSizeTheHostAgreesTo) {
    // The answer has to be set before the click below makes the editor ask.
    recorder.answer(audioMasterSizeWindow, 1);
    ASSERT_EQ(dispatch(effEditOpen, host->handle()), 1);
    ParameterEditor& editor = effect.parameterEditor();
    const ParameterEditor::Area button = editor.sizeButton();
    // The click goes straight to the editor, not through the server; only the resulting size is
    // read back from X.
    editor.pointerDown(button.x + 1, button.y + 1);
    editor.pointerUp(button.x + 1, button.y + 1);
    dispatch(effEditIdle);
    host->handleMessages();
    int width = 0, height = 0;
    ASSERT_TRUE(host->size(editor.windowHandle(), width, height));
    EXPECT_EQ(width, ParameterEditor::widthAt(2));
    EXPECT_EQ(height, ParameterEditor::heightAt(2, 2));
    dispatch(effEditClose);
}

TEST_F(X11WindowTest, OutlivesTheHostsWindowDestroyedBeforeClose) {
    ASSERT_EQ(dispatch(effEditOpen, host->handle()), 1);
    ParameterEditor& editor = effect.parameterEditor();
    const ParameterEditor::Area bar = editor.bar(0);
    // No pointerUp follows, so the edit is still open when the window goes.
    editor.pointerDown(bar.x + 1, bar.y + 1);
    // Destroying a window destroys its subwindows as well, so the editor loses its own without an
    // effEditClose.
    XDestroyWindow(host->display, host->window);
    // Keeps HostWindow's destructor from destroying the same id again, an X error that by default
    // ends the process.
    host->window = 0;
    host->handleMessages();
    AEffect* record = effect.getAeffect();
    record->setParameter(record, 0, 0.9f);
    dispatch(effEditIdle);
    dispatch(effEditIdle);
    // The edit begun by the press must be ended although no release ever came.
    EXPECT_EQ(opcodes().back(), audioMasterEndEdit);
    dispatch(effEditClose);
}

TEST_F(X11WindowTest, RefusesAWindowThatIsGone) {
    const Window gone = XCreateSimpleWindow(host->display, host->window, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(host->display, gone);
    // Makes sure the id is already dead at the server when the editor is handed it.
    host->handleMessages();
    EXPECT_EQ(dispatch(effEditOpen, reinterpret_cast<void*>(static_cast<std::uintptr_t>(gone))), 0);
    EXPECT_EQ(effect.parameterEditor().windowHandle(), nullptr);
    EXPECT_EQ(dispatch(effEditOpen, nullptr), 0);
}
} // namespace
