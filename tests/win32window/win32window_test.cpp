// The editor's Win32 window in a window of the test's own, as a host makes
// one: a child of it that paints, takes the pointer's drag as automation, and
// is gone after close. Without a display (wine given none) it is skipped.
// The host's window serves every test, and goes with the process: wine
// waits two seconds for a window manager whenever a visible top-level window
// is destroyed.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <windows.h>

#include "host/hostrecorder.h"
#include "tests/editor/editedeffect.h"
#include "tests/win32window/hostwindow.h"
#include <clipfx/opcodes.h>

namespace {
class Win32WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!host) host = new HostWindow(500, 300);
    }
    void SetUp() override {
        if (!host->window) GTEST_SKIP() << "no window can be made here (no display for wine)";
    }
    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
        AEffect* record = effect.getAeffect();
        return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
    }

    static HostWindow* host;
    HostRecorder recorder;
    const HostRecorder::EntryCall entering{recorder};
    EditedEffect effect{HostRecorder::callback};
};

HostWindow* Win32WindowTest::host = nullptr;

TEST_F(Win32WindowTest, OpensAChildOfTheHostsWindowThatPaintsAndGoesAtClose) {
    ASSERT_EQ(dispatch(effEditOpen, host->window), 1);
    host->handleMessages();
    dispatch(effEditIdle);
    HWND child = FindWindowExW(host->window, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, effect.parameterEditor().windowHandle());
    EXPECT_EQ(FindWindowExW(host->window, child, nullptr, nullptr), nullptr);
    EXPECT_TRUE(IsWindowVisible(child));
    RECT client;
    ASSERT_TRUE(GetClientRect(child, &client));
    EXPECT_EQ(client.right, ParameterEditor::widthAt(1));
    EXPECT_EQ(client.bottom, ParameterEditor::heightAt(1, 2));

    std::set<COLORREF> colours;
    if (HDC dc = GetDC(child)) {
        for (int y = 0; y < client.bottom; y += 3)
            for (int x = 0; x < client.right; x += 3) colours.insert(GetPixel(dc, x, y));
        ReleaseDC(child, dc);
    }
    EXPECT_GT(colours.size(), 2u);

    dispatch(effEditClose);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(FindWindowExW(host->window, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(effect.parameterEditor().windowHandle(), nullptr);
}

// A drag that ends with the button's release, or with the window losing the
// pointer to another window.
struct Ending {
    const char* name;
    bool lost;
};

class DragTest : public Win32WindowTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(DragTest, AutomatesBetweenBeginAndEndEdit) {
    const Ending& drag = GetParam();
    ASSERT_EQ(dispatch(effEditOpen, host->window), 1);
    ParameterEditor& editor = effect.parameterEditor();
    auto* child = static_cast<HWND>(editor.windowHandle());
    const ParameterEditor::Area bar = editor.bar(1);
    const int y = bar.y + bar.height / 2;
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.x + bar.width / 4, y));
    SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar.x + bar.width * 3 / 4, y));
    if (drag.lost) {
        // lParam names the window that takes the pointer, not a place.
        SendMessageW(child, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(host->window));
    } else {
        SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(bar.x + bar.width * 3 / 4, y));
    }
    std::vector<VstInt32> opcodes;
    for (const HostCall& call : recorder.calls()) opcodes.push_back(call.opcode);
    EXPECT_EQ(opcodes, (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate,
                                              audioMasterAutomate, audioMasterEndEdit}));
    EXPECT_EQ(effect.getParameter(1), 0.75f);
    dispatch(effEditClose);
}
INSTANTIATE_TEST_SUITE_P(Endings, DragTest,
                         ::testing::Values(Ending{"released", false}, Ending{"lost", true}),
                         [](const auto& info) { return info.param.name; });
} // namespace
