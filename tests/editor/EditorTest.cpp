/*
 * Drives the MulvoEditor against a live MulvoProcessor and checks its layout, preset menu, bypass
 * button, reopening and painted pixels. Each test declares the processor first and opens the
 * editor after it through openEditor, so that the editor is destroyed before the processor it
 * refers to. EditorAccess reaches the child controls; tests then change either a control or a
 * parameter and look at the other side. Updates that need the message thread are awaited by
 * running the message loop, while the painting tests render into software images and compare
 * pixels with the theme.
 */
#include "EditorAccess.h"
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ProcessorState.h"
#include "tests/support/WrapperOwnedEditor.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace ProcessorState;

/** Counts parameter changes the processor reports, as a host would see them. */
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

/** Opens the editor as the plug-in wrapper does; the caller owns it, as the wrapper does. */
WrapperOwnedEditor<MulvoEditor> openEditor (MulvoProcessor& p)
{
    // createEditorIfNeeded returns the editor that is already open, if there is one. A second call
    // is therefore valid only after the first editor has been closed, or two owners would hold the
    // same object.
    WrapperOwnedEditor<> editor (p.createEditorIfNeeded());
    auto* mulvo = dynamic_cast<MulvoEditor*> (editor.get());
    EXPECT_NE (mulvo, nullptr);
    // Ownership moves from the untyped wrapper to the typed one, so the editor still has a single
    // owner.
    return WrapperOwnedEditor<MulvoEditor> (static_cast<MulvoEditor*> (editor.release()));
}
} // namespace

TEST (Editor, OpensAtItsFixedSizeWithEveryControlInPlace)
{
    MulvoProcessor processor;
    auto editor = openEditor (processor);
    EditorAccess access (*editor);

    EXPECT_EQ (editor->getWidth(), 680);
    EXPECT_EQ (editor->getHeight(), 400);
    EXPECT_FALSE (editor->isResizable());
    // An assertion, not an expectation: the loops below address children by position, and a Child
    // value doubles as the child's index.
    ASSERT_EQ (editor->getNumChildComponents(), (int) EditorAccess::numChildren);

    for (int i = 0; i < editor->getNumChildComponents(); ++i)
        EXPECT_TRUE (editor->getChildComponent (i)->isVisible()) << i;

    // Both arrays follow child order 0 to 3. The knob captioned WIDTH controls the parameter "q",
    // hence "Q 20".
    const char* captions[] = { "FREQ", "HARM", "DEPTH", "WIDTH" };
    const char* texts[] = { "50.0 Hz", "4", "24.0 dB", "Q 20" };

    for (int i = 0; i < 4; ++i)
    {
        auto& knob = access.child ((EditorAccess::Child) i);
        // The caption is the knob's second child. Casting to a reference throws if that child is
        // not a label, so a changed child order fails the test here.
        EXPECT_EQ (dynamic_cast<juce::Label&> (*knob.getChildComponent (1)).getText(), captions[i]);
        // The value passes through the knob's own formatter, which covers the default value and
        // its text together.
        EXPECT_EQ (access.knob ((EditorAccess::Child) i).getTextFromValue (access.knob ((EditorAccess::Child) i).getValue()), texts[i]);
    }

    EXPECT_EQ (access.bypass().getName(), "BYPASS");
    EXPECT_EQ (access.bypass().getButtonText(), "BYPASS");
    EXPECT_TRUE (access.bypass().getClickingTogglesState());
    EXPECT_TRUE (access.box().getName().isEmpty());

    ASSERT_EQ (access.box().getNumItems(), 5);
    const char* names[] = { "50 Hz (EU)", "60 Hz (US)", "Strong 50 Hz", "Gentle 60 Hz", "Buzz Kill" };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (access.box().getItemText (i), names[i]);
        // Item ids start at 1 because JUCE keeps 0 for "nothing selected"; an id is thus the
        // program index plus one.
        EXPECT_EQ (access.box().getItemId (i), i + 1);
    }

    // Every child draws with the editor's look-and-feel.
    EXPECT_EQ (access.box().findColour (juce::ComboBox::arrowColourId), juce::Colour (0xffe8b24c));
}

TEST (Editor, ShowsTheCurrentProgramWithoutLoadingItAgain)
{
    MulvoProcessor processor;
    processor.setCurrentProgram (2);
    // The edit gives a reload something to overwrite: loading program 2 again on opening would put
    // the preset's depth in its place.
    setPlain (processor, Params::ids::depth, 10.0f); // an edit made after choosing the program

    ChangeCounter counter;
    processor.addListener (&counter);
    auto editor = openEditor (processor);
    EditorAccess access (*editor);
    // The counter is declared after the processor and so dies before it; it must be taken off the
    // listener list first.
    processor.removeListener (&counter);

    EXPECT_EQ (access.box().getText(), "Strong 50 Hz");
    EXPECT_EQ (access.box().getSelectedId(), 3);
    EXPECT_FLOAT_EQ (valueOf (processor, Params::ids::depth), 10.0f);
    // A value that ends up unchanged is not enough. Writing the same values again could still
    // reach a host as automation.
    EXPECT_EQ (counter.changes, 0);
}

TEST (Editor, PickingAPresetAppliesItAndLeavesBypassAlone)
{
    MulvoProcessor processor;
    // Bypass is switched on beforehand so that a preset which reset it to off would be noticed.
    setPlain (processor, Params::ids::bypass, 1.0f);
    auto editor = openEditor (processor);
    EditorAccess access (*editor);

    // The synchronous notification runs the box's handlers inside this call, so the checks need no
    // message loop. Id 4 stands for program 3.
    access.box().setSelectedId (4, juce::sendNotificationSync); // "Gentle 60 Hz"

    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (valueOf (processor, Params::ids::freq), 60.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, Params::ids::harmonics), 3.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, Params::ids::depth), 14.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, Params::ids::q), 16.0f);
    // The knobs must follow the parameters as well, although the change came from the menu.
    EXPECT_DOUBLE_EQ (access.knob (EditorAccess::freqKnob).getValue(), 60.0);
    EXPECT_DOUBLE_EQ (access.knob (EditorAccess::depthKnob).getValue(), 14.0);

    EXPECT_FLOAT_EQ (valueOf (processor, Params::ids::bypass), 1.0f);
    EXPECT_TRUE (access.bypass().getToggleState());
}

TEST (Editor, BypassButtonAndParameterFollowEachOther)
{
    MulvoProcessor processor;
    auto editor = openEditor (processor);
    // The accessor is a temporary, but the button belongs to the editor and stays valid as long as
    // that does.
    auto& button = EditorAccess (*editor).bypass();

    EXPECT_FALSE (button.getToggleState());

    // A click arrives as a posted message, as from the mouse.
    button.triggerClick();
    // Waits for the parameter to cross the middle of its range. It has to succeed before the next
    // click, because a click toggles whatever state it finds.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return valueOf (processor, Params::ids::bypass) > 0.5f; }, 2000));
    EXPECT_TRUE (button.getToggleState());

    button.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return valueOf (processor, Params::ids::bypass) < 0.5f; }, 2000));

    // Host automation, on the message thread and from another thread.
    setPlain (processor, Params::ids::bypass, 1.0f);
    // This change was made on the message thread, and the button has to show it without the loop
    // running.
    EXPECT_TRUE (button.getToggleState());

    std::thread automation ([&] { setPlain (processor, Params::ids::bypass, 0.0f); });
    // Joining first means the parameter is already written; what the wait below covers is the
    // button catching up on the message thread.
    automation.join();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! button.getToggleState(); }, 2000));
}

TEST (Editor, ClosingAndReopeningBuildsEverythingAnewOnTheSamePalette)
{
    MulvoProcessor processor;
    // The address is kept, not the colours, to show later that both windows use one and the same
    // theme object.
    const auto* palette = &zel::ui::mutableTheme();

    auto first = openEditor (processor);
    setPlain (processor, Params::ids::freq, 55.0f);
    first.reset();
    // The processor must have forgotten the closed editor, or openEditor would get the old pointer
    // back.
    EXPECT_EQ (processor.getActiveEditor(), nullptr);

    // Program and bypass change while no window is open, so the second editor can learn of them
    // only by reading the processor's state when it is built.
    processor.setCurrentProgram (4);
    setPlain (processor, Params::ids::bypass, 1.0f);

    auto second = openEditor (processor);
    EditorAccess access (*second);

    EXPECT_EQ (access.box().getText(), "Buzz Kill");
    EXPECT_DOUBLE_EQ (access.knob (EditorAccess::harmonicsKnob).getValue(), 8.0);
    EXPECT_TRUE (access.bypass().getToggleState());
    // The meter ends at x = 628 + 24 = 652 and y = 90 + 282 = 372, which leaves 28 pixels to the
    // right and bottom edges of the 680 by 400 window.
    EXPECT_EQ (access.child (EditorAccess::outMeter).getBounds(), juce::Rectangle<int> (628, 90, 24, 282));
    EXPECT_EQ (&zel::ui::mutableTheme(), palette);

    // The new knobs are bound: a turn reaches the parameter.
    access.knob (EditorAccess::depthKnob).setValue (30.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (valueOf (processor, Params::ids::depth), 30.0f);

    // The meters of the new window poll the taps on their own timers.
    processor.meterLevels.inputPeak.store (1.0f);
    // Timers fire only while messages are dispatched, so the loop has to run; merely sleeping
    // would leave the meter as it was.
    runMessageLoopFor (150);
    // The snapshot has its own origin: x = 12 is the middle of the 24 pixel wide strip, y = 260
    // lies 22 pixels above its lower end.
    const auto snapshot = second->createComponentSnapshot (access.child (EditorAccess::inMeter).getBounds(), true, 1.0f);
    EXPECT_EQ (snapshot.getPixelAt (12, 260), juce::Colour (0xffff5c4d));
}

TEST (Editor, PaintsBackgroundGlowAndTitleTexts)
{
    MulvoProcessor processor;
    auto editor = openEditor (processor);

    // A software image starts out transparent and lets its pixels be read back directly.
    juce::Image image (juce::Image::ARGB, 680, 400, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // paint draws the editor alone, without its children, so no control covers the pixels
        // examined below.
        editor->paint (g);
    }

    const auto& theme = zel::ui::mutableTheme();
    EXPECT_EQ (image.getPixelAt (3, 3), theme.background);
    EXPECT_EQ (image.getPixelAt (340, 150 + 171), theme.background); // beyond the glow

    // The glow's centre: background under teal at 0x1F.
    const auto centre = image.getPixelAt (340, 150);
    const auto glow = theme.background.overlaidWith (theme.teal.withAlpha ((juce::uint8) 0x1f));
    // The tolerance of 2 allows for rounding when the gradient is blended in 8-bit channels.
    EXPECT_NEAR (centre.getRed(), glow.getRed(), 2);
    EXPECT_NEAR (centre.getGreen(), glow.getGreen(), 2);
    EXPECT_NEAR (centre.getBlue(), glow.getBlue(), 2);

    // Real glyphs in each text's own colour, inside its own rectangle: every pixel there is the
    // background blended towards that colour, and the strokes reach it. The rectangles stop
    // at x = 180, where the glow begins to tint the background; the texts end well before.
    struct Text
    {
        const char* name;
        juce::Rectangle<int> area;
        juce::Colour colour;
    };
    // The brand line has to stay first: the last loop of this test takes its rectangle from
    // texts[0].
    const Text texts[] = {
        { "brand line", { 20, 16, 60, 14 }, theme.accent },
        { "title", { 20, 28, 160, 30 }, theme.text },
        { "subtitle", { 20, 58, 160, 16 }, theme.textDim },
    };

    for (const auto& t : texts)
    {
        SCOPED_TRACE (t.name);
        int inked = 0;
        float strongest = 0.0f;

        for (int y = t.area.getY(); y < t.area.getBottom(); ++y)
        {
            for (int x = t.area.getX(); x < t.area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (pixel == theme.background)
                    continue;

                ++inked;
                // The green channel tells how far a pixel has moved from background (0) to text
                // colour (1). With a background green of 20 and a text green of 220, a pixel at
                // 170 gives 150 / 200 = 0.75. The two greens must differ, or this divides by zero.
                const auto share = ((float) pixel.getGreen() - (float) theme.background.getGreen())
                                 / ((float) t.colour.getGreen() - (float) theme.background.getGreen());
                const auto expected = theme.background.interpolatedWith (t.colour, share);
                // Red and blue must sit at the same share, which proves the pixel is a blend of
                // just these two colours. The margin of 4 absorbs the rounding in a share taken
                // from 8-bit values.
                ASSERT_NEAR (pixel.getRed(), expected.getRed(), 4) << x << ", " << y;
                ASSERT_NEAR (pixel.getBlue(), expected.getBlue(), 4) << x << ", " << y;
                strongest = juce::jmax (strongest, share);
            }
        }

        // Rejects a rectangle that is empty or holds only a few stray pixels.
        EXPECT_GT (inked, 20);
        EXPECT_GT (strongest, 0.9f);
    }

    // Pure accent colour may appear nowhere outside the brand line. Only exact matches count, so
    // blended edge pixels do not.
    for (int y = 0; y < 400; ++y)
    {
        for (int x = 0; x < 680; ++x)
        {
            if (! texts[0].area.contains (x, y))
            {
                ASSERT_NE (image.getPixelAt (x, y), theme.accent) << x << ", " << y;
            }
        }
    }
}

TEST (Editor, APartialRepaintDrawsExactlyWhatAFullPaintDrawsThere)
{
    MulvoProcessor processor;
    // Two different levels, so that the two meter strips have different content to redraw.
    processor.meterLevels.inputPeak = 0.5f;
    processor.meterLevels.outputPeak = 0.03f;
    auto editor = openEditor (processor);
    runMessageLoopFor (100); // let the meters pick the levels up

    // Each call starts from a blank image and, unlike paint, draws the children too. The message
    // loop does not run between calls, so the meter timers cannot move the levels between the full
    // picture and a partial one.
    const auto paint = [&] (juce::Rectangle<int> clip) {
        juce::Image image (juce::Image::ARGB, 680, 400, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Clipping before painting imitates the repaint of a dirty region, where drawing code may
        // skip whatever lies outside.
        g.reduceClipRegion (clip);
        editor->paintEntireComponent (g, true);
        return image;
    };

    const auto full = paint (editor->getLocalBounds());

    // The meters' strips (repainted 30 times a second), a piece of the title, the halo's
    // centre, its middle and its edge, and the whole top of the window. (A clip edge that cuts
    // through a glyph can move its anti-aliasing by one step, so none of these does.)
    for (const auto clip : { juce::Rectangle<int> (596, 90, 24, 282), juce::Rectangle<int> (628, 90, 24, 282),
                             juce::Rectangle<int> (30, 40, 20, 10), juce::Rectangle<int> (330, 140, 20, 20),
                             juce::Rectangle<int> (440, 145, 10, 10), juce::Rectangle<int> (170, 140, 4, 20),
                             juce::Rectangle<int> (0, 0, 680, 300) })
    {
        SCOPED_TRACE (clip.toString());
        const auto partial = paint (clip);

        for (int y = clip.getY(); y < clip.getBottom(); ++y)
        {
            for (int x = clip.getX(); x < clip.getRight(); ++x)
            {
                // Equality is exact, since any difference would show as a seam on screen. Only the
                // clip is compared, because the rest of the partial image stays transparent.
                ASSERT_EQ (partial.getPixelAt (x, y), full.getPixelAt (x, y)) << x << ", " << y;
            }
        }
    }
}

TEST (Editor, KnobValueBoxesTakeThePaletteColours)
{
    MulvoProcessor processor;
    auto editor = openEditor (processor);
    EditorAccess access (*editor);

    for (int i = 0; i < 4; ++i)
    {
        auto& slider = access.knob ((EditorAccess::Child) i);
        // The slider creates its value box itself and offers no accessor for it, so it is searched
        // for by type among the slider's children.
        juce::Label* valueBox = nullptr;

        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                valueBox = label;

        ASSERT_NE (valueBox, nullptr) << i;
        // findColour takes a colour set on the label first and falls back to its look-and-feel, so
        // this is the colour the label really draws with.
        EXPECT_EQ (valueBox->findColour (juce::Label::textColourId), zel::ui::mutableTheme().text) << i;
        EXPECT_EQ (valueBox->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack) << i;
    }
}
