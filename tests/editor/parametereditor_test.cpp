// The example's editor with a recording host, without a window: its size
// before it opens, the texts it draws, a drag as automation between
// beginEdit and endEdit, a value the host sets shown at the next idle, and
// the size button asking the host.
#include <gtest/gtest.h>

#include <vector>

#include "host/hostrecorder.h"
#include "tests/editor/editedeffect.h"
#include "tests/editor/findtext.h"
#include <clipfx/opcodes.h>

namespace {
class ParameterEditorTest : public ::testing::Test {
protected:
    // The effect is made here, not through an entry: the test stands in for
    // the entry call, so every call on its thread reaches its recorder.
    HostRecorder recorder;
    // Members are built in order and destroyed in reverse, so this must stand between recorder and
    // effect: calls the effect makes while it is built or destroyed still find the recorder. The
    // record is never attached, so the callback has no other way to it.
    const HostRecorder::EntryCall entering{recorder};
    EditedEffect effect{HostRecorder::callback};
    ParameterEditor& editor = effect.parameterEditor();

    // Goes through the record's function pointer, as a host does. Index, value and opt stay 0, as
    // the opcodes sent here need at most ptr.
    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
        AEffect* record = effect.getAeffect();
        return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
    }
    // The opcode writes a pointer to the effect's rectangle, not the rectangle itself, hence the
    // address of a pointer. If none is written, an all-zero rectangle is returned, so the test
    // fails without reading through null.
    ERect rect() {
        ERect* place = nullptr;
        EXPECT_EQ(dispatch(effEditGetRect, &place), 1);
        return place ? *place : ERect{};
    }
    // The calls of the edit gestures and automation, in their order.
    std::vector<HostCall> edits() const {
        std::vector<HostCall> found;
        for (const HostCall& call : recorder.calls()) {
            if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterAutomate ||
                call.opcode == audioMasterEndEdit)
                found.push_back(call);
        }
        return found;
    }
};

TEST_F(ParameterEditorTest, AnswersItsSizeBeforeItOpens) {
    EXPECT_TRUE(effect.getAeffect()->flags & effFlagsHasEditor);
    const ERect size = rect();
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.right, ParameterEditor::widthAt(1));
    EXPECT_EQ(size.bottom, ParameterEditor::heightAt(1, 2));
    EXPECT_GT(size.right, 0);
    EXPECT_GT(size.bottom, 0);
    // Without a place to write the pointer to, the opcode answers 0.
    EXPECT_EQ(dispatch(effEditGetRect, nullptr), 0);
}

TEST_F(ParameterEditorTest, ShowsEveryParameterWithItsNameDisplayAndLabel) {
    dispatch(effEditIdle);
    const PixelBuffer& picture = editor.picture();
    EXPECT_EQ(picture.width(), ParameterEditor::widthAt(1));
    EXPECT_EQ(picture.height(), ParameterEditor::heightAt(1, 2));
    // The numbers are the initial values in hundredths: 0.25 gives 25.5 after rounding is added,
    // cut to 25, and 0.5 gives 50.
    for (const char* text : {"Edited", "Drive", "25", "dB", "Tone", "50", "Hz"})
        EXPECT_TRUE(containsText(picture, text)) << text;
    // A text that is not shown must not be found, or the matches above would prove nothing.
    EXPECT_FALSE(containsText(picture, "75"));
}

TEST_F(ParameterEditorTest, AValueTheHostSetsShowsAtTheNextIdle) {
    dispatch(effEditIdle);
    AEffect* record = effect.getAeffect();
    record->setParameter(record, 0, 0.75f);
    // Setting the value leaves the picture as it was; only the idle call after this brings in the
    // new text.
    EXPECT_TRUE(containsText(editor.picture(), "25"));
    dispatch(effEditIdle);
    EXPECT_TRUE(containsText(editor.picture(), "75"));
    EXPECT_FALSE(containsText(editor.picture(), "25"));
}

struct Drag {
    const char* name;
    double down;   // where the button goes down, in widths of the bar from its left end
    double moveTo; // where it moves and comes up
    bool onBar;    // whether it goes down on the bar or below all bars
    // The values the host must be told, in order, the first from the button going down. Empty
    // means that no edit may begin at all.
    std::vector<float> automated;
};

class DragTest : public ParameterEditorTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(DragTest, AutomatesTheParameterBetweenBeginAndEndEdit) {
    const Drag& drag = GetParam();
    // The second parameter is used so that its index, 1, differs from the 0 a call would carry by
    // default.
    const ParameterEditor::Area bar = editor.bar(1);
    const auto at = [&](double share) { return bar.x + static_cast<int>(share * bar.width); };
    // The effect has bars 0 and 1 only, so the place of bar 2 lies below them all.
    const int y = drag.onBar ? bar.y + bar.height / 2 : editor.bar(2).y + 1;
    editor.pointerDown(at(drag.down), y);
    // The pointer also leaves the bar downwards; a drag once begun goes on and follows x alone.
    editor.pointerMove(at(drag.moveTo), y + 50);
    editor.pointerUp(at(drag.moveTo), y + 50);

    const std::vector<HostCall> calls = edits();
    if (drag.automated.empty()) {
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(effect.getParameter(1), 0.5f);
        return;
    }
    // Two more calls than values, for the begin and the end: "along" gives begin, 0.25, 0.75, end.
    // Value k is therefore found in call k + 1.
    ASSERT_EQ(calls.size(), drag.automated.size() + 2);
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    for (const HostCall& call : calls) EXPECT_EQ(call.index, 1);
    for (std::size_t k = 0; k < drag.automated.size(); ++k) {
        EXPECT_EQ(calls[k + 1].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[k + 1].opt, drag.automated[k]);
    }
    EXPECT_EQ(effect.getParameter(1), drag.automated.back());
    EXPECT_EQ(effect.getParameter(0), 0.25f);
}

// Positions beyond the bar are held to its ends, so 3.0 gives 1 and -2.0 gives 0. "still" expects
// one value: moving to the same place automates nothing further.
INSTANTIATE_TEST_SUITE_P(Drags, DragTest,
                         ::testing::Values(Drag{"along", 0.25, 0.75, true, {0.25f, 0.75f}},
                                           Drag{"pastTheEnds", 0.5, 3.0, true, {0.5f, 1.0f}},
                                           Drag{"backPastTheStart", 0.5, -2.0, true, {0.5f, 0.0f}},
                                           Drag{"still", 0.5, 0.5, true, {0.5f}},
                                           Drag{"offTheBars", 0.5, 0.75, false, {}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ParameterEditorTest, ClosingDuringADragEndsTheEdit) {
    const ParameterEditor::Area bar = editor.bar(0);
    editor.pointerDown(bar.x + 1, bar.y + 1);
    // The close comes in place of pointerUp, so it has to send the endEdit itself; otherwise the
    // host would be left with an edit that never ends.
    dispatch(effEditClose);
    const std::vector<HostCall> calls = edits();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(calls.back().index, 0);
}

TEST_F(ParameterEditorTest, TheSizeButtonAsksTheHostAndTakesTheSizeItAgreesTo) {
    // The refusal has to come first: it leaves the scale at 1, so that the second round asks for
    // scale 2 again and both rounds can expect the same request.
    for (const VstIntPtr answer : {0, 1}) {
        SCOPED_TRACE(answer);
        recorder.answer(audioMasterSizeWindow, answer);
        const std::size_t before = recorder.calls().size();
        const ParameterEditor::Area button = editor.sizeButton();
        editor.pointerDown(button.x + 1, button.y + 1);
        editor.pointerUp(button.x + 1, button.y + 1);
        dispatch(effEditIdle);

        const std::vector<HostCall> calls = recorder.calls();
        // Press, release and idle together make exactly one call to the host, counted from the
        // calls kept before this round.
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().opcode, audioMasterSizeWindow);
        // The request carries the width in index and the height in value. In heightAt(2, 2) the
        // first 2 is the scale, the second the number of parameters.
        EXPECT_EQ(calls.back().index, ParameterEditor::widthAt(2));
        EXPECT_EQ(calls.back().value, ParameterEditor::heightAt(2, 2));
        // Rectangle, picture and text size must all follow the host's answer, and all stay at
        // scale 1 when it answers 0.
        const int scale = answer ? 2 : 1;
        EXPECT_EQ(editor.scale(), scale);
        EXPECT_EQ(rect().right, ParameterEditor::widthAt(scale));
        EXPECT_EQ(rect().bottom, ParameterEditor::heightAt(scale, 2));
        EXPECT_EQ(editor.picture().width(), ParameterEditor::widthAt(scale));
        EXPECT_TRUE(containsText(editor.picture(), "Drive", scale));
    }
}
} // namespace
