/*
 * Resizes one editor through a table of window sizes and compares the bounds of the listed
 * controls with exact pixel rectangles. The sizes go from the designed window to edges where slots
 * shrink to nothing, so the table pins both the normal layout and the order in which controls give
 * way.
 */
#include "EditorAccess.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <vector>

// Margins, header, meter column and insets keep their pixel sizes at any size; the knob row
// takes what is left in four equal slots. At 680 x 400 this is the designed window.
TEST (EditorLayout, BoundsOfEveryControlAtTheDesignedSizeAndAtNarrowAndShortEdges)
{
    using R = juce::Rectangle<int>;
    struct Row
    {
        EditorAccess::Child child;
        R bounds;
    };
    struct Case
    {
        const char* name;
        int width, height;
        std::vector<Row> rows;
    };

    // The header is the window width less 36, and 180 of it is title space. At 400 that leaves 364
    // - 180 = 184: 92 for the bypass slot and 92 for the preset slot, each less 8 of inset, so
    // both controls are 84 wide. At 300 only 84 is left, all for bypass, which becomes 76. The
    // knob row is the header width less 84 for the meters: at 300, 180 / 4 = 45 per slot, and less
    // 16 of inset that makes 29.
    const Case cases[] = {
        { "the designed 680 x 400", 680, 400, { { EditorAccess::bypassButton, { 574, 30, 84, 32 } }, { EditorAccess::presetBox, { 434, 32, 132, 28 } }, { EditorAccess::inMeter, { 596, 90, 24, 282 } }, { EditorAccess::outMeter, { 628, 90, 24, 282 } }, { EditorAccess::freqKnob, { 26, 88, 124, 286 } }, { EditorAccess::harmonicsKnob, { 166, 88, 124, 286 } }, { EditorAccess::depthKnob, { 306, 88, 124, 286 } }, { EditorAccess::widthKnob, { 446, 88, 124, 286 } } } },
        { "narrower: the bypass slot keeps 92, the preset slot shrinks to what is left", 400, 400, { { EditorAccess::bypassButton, { 294, 30, 84, 32 } }, { EditorAccess::presetBox, { 202, 32, 84, 28 } } } },
        { "narrower still: the bypass slot shrinks, the preset slot is empty", 300, 400, { { EditorAccess::bypassButton, { 202, 30, 76, 32 } }, { EditorAccess::presetBox, { 202, 32, 0, 28 } }, { EditorAccess::inMeter, { 216, 90, 24, 282 } }, { EditorAccess::outMeter, { 248, 90, 24, 282 } }, { EditorAccess::freqKnob, { 26, 88, 29, 286 } }, { EditorAccess::harmonicsKnob, { 71, 88, 29, 286 } }, { EditorAccess::depthKnob, { 116, 88, 29, 286 } }, { EditorAccess::widthKnob, { 161, 88, 29, 286 } } } },
        { "a header exactly 180 wide: both zero-sized", 216, 400, { { EditorAccess::bypassButton, { 202, 30, 0, 32 } }, { EditorAccess::presetBox, { 202, 32, 0, 28 } } } },
        { "a header narrower than the title space", 150, 400, { { EditorAccess::bypassButton, { 136, 30, 0, 32 } }, { EditorAccess::presetBox, { 136, 32, 0, 28 } } } },
        { "a header 27 high: bypass 3 high, preset box none", 680, 63, { { EditorAccess::bypassButton, { 574, 30, 84, 3 } }, { EditorAccess::presetBox, { 434, 32, 132, 0 } }, { EditorAccess::inMeter, { 596, 55, 24, 0 } }, { EditorAccess::freqKnob, { 26, 53, 124, 0 } } } },
        { "a header 23 high: neither has height", 680, 59, { { EditorAccess::bypassButton, { 574, 30, 84, 0 } }, { EditorAccess::presetBox, { 434, 32, 132, 0 } } } },
    };

    MulvoProcessor processor;
    MulvoEditor editor (processor);
    EditorAccess access (editor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The editor is reused, so its bounds must follow from the new size alone, not from the
        // case before.
        editor.setSize (c.width, c.height);

        for (const auto& row : c.rows)
            EXPECT_EQ (access.child (row.child).getBounds(), row.bounds) << "child " << row.child;
    }
}
