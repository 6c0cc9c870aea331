/*
 * Builds a LabeledKnob on the parameters of a real processor and checks its layout, its binding in
 * both directions, its behaviour with an unknown parameter ID and its caption's styling. The tests
 * reach the slider and the caption as child components. Each test makes its processor before the
 * knob, so the knob is destroyed while the parameters it refers to still exist.
 */
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "ui/LabeledKnob.h"
#include "ui/Theme.h"
#include "ui/ZelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Relies on the slider being child 0 and the caption child 1. The cast result is dereferenced
// unchecked, so adding the children in another order breaks the tests here.
juce::Slider& knobOf (zel::ui::LabeledKnob& k) { return *dynamic_cast<juce::Slider*> (k.getChildComponent (0)); }
juce::Label& captionOf (zel::ui::LabeledKnob& k) { return *dynamic_cast<juce::Label*> (k.getChildComponent (1)); }
} // namespace

TEST (LabeledKnob, CaptionOnTopKnobBelowBoundToTheParameter)
{
    MulvoProcessor processor;
    zel::ui::LabeledKnob knob (processor.apvts, Params::ids::freq, "FREQ");
    knob.setBounds (0, 0, 124, 286);

    auto& slider = knobOf (knob);
    auto& caption = captionOf (knob);

    EXPECT_EQ (caption.getText(), "FREQ");
    EXPECT_EQ (caption.getBounds(), juce::Rectangle<int> (0, 0, 124, 16));
    // The caption strip takes 16 of the 286 pixels, which leaves 270 for the slider and its text
    // box.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 16, 124, 270));
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextBoxWidth(), 72);
    EXPECT_EQ (slider.getTextBoxHeight(), 16);

    // Value texts, the double-click default and both directions of the binding.
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "50.0 Hz");
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 50.0);

    // The synchronous notification runs the slider's listeners before setValue returns, so the
    // parameter can be read on the next line without a message loop.
    slider.setValue (slider.getValueFromText ("60 Hz"), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (Params::ids::freq)->load(), 60.0f);

    auto* freq = processor.apvts.getParameter (Params::ids::freq);
    // The host side works in the 0 to 1 range, so 55 Hz is converted first; the slider must then
    // show the plain value again.
    freq->setValueNotifyingHost (freq->convertTo0to1 (55.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 55.0);
}

TEST (LabeledKnob, ShorterThanTheCaptionStripGivesTheKnobNoHeight)
{
    MulvoProcessor processor;
    zel::ui::LabeledKnob knob (processor.apvts, Params::ids::depth, "DEPTH");
    // With 10 pixels for a 16-pixel strip, the caption is cut to 10 and the slider starts at y 10
    // with height 0, not a negative one.
    knob.setBounds (0, 0, 80, 10);

    EXPECT_EQ (captionOf (knob).getBounds(), juce::Rectangle<int> (0, 0, 80, 10));
    EXPECT_EQ (knobOf (knob).getBounds(), juce::Rectangle<int> (0, 10, 80, 0));
}

TEST (LabeledKnob, UnknownParameterGivesAVisibleKnobThatChangesNothing)
{
    MulvoProcessor processor;
    zel::ui::LabeledKnob knob (processor.apvts, "nonsense", "NONE");
    knob.setBounds (0, 0, 124, 286);

    // The whole state is compared as text, so a change to any parameter in it would show, not just
    // to one the knob might be bound to.
    const auto before = processor.apvts.copyState().toXmlString();
    auto& slider = knobOf (knob);
    slider.setValue (slider.getMaximum(), juce::sendNotificationSync);

    EXPECT_TRUE (slider.isVisible());
    EXPECT_EQ (captionOf (knob).getText(), "NONE");
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
}

TEST (LabeledKnob, CaptionKeepsItsFaceAndColourAcrossLookAndFeelChanges)
{
    MulvoProcessor processor;
    zel::ui::ZelLookAndFeel zel;
    juce::LookAndFeel_V4 plain (juce::LookAndFeel_V4::getLightColourScheme());
    // Hot pink is not the muted colour expected below, so a caption that took its colour from the
    // look-and-feel would fail.
    plain.setColour (juce::Label::textColourId, juce::Colours::hotpink);
    plain.setColour (juce::Slider::textBoxTextColourId, juce::Colours::hotpink);

    juce::Component window;
    auto knob = std::make_unique<zel::ui::LabeledKnob> (processor.apvts, Params::ids::q, "WIDTH");
    window.addAndMakeVisible (*knob);

    const auto expectedFont = zel::ui::monoFont (12.0f);
    const juce::Colour muted (0xffa6988a);

    // The casts give the list one element type. The null entry puts the window back on JUCE's
    // default look-and-feel.
    for (auto* lnf : { static_cast<juce::LookAndFeel*> (&zel), static_cast<juce::LookAndFeel*> (&plain), static_cast<juce::LookAndFeel*> (nullptr) })
    {
        window.setLookAndFeel (lnf);
        auto& caption = captionOf (*knob);
        EXPECT_EQ (caption.getFont(), expectedFont);
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), muted);
    }

    // The value box is not styled by the component: it follows the look-and-feel.
    window.setLookAndFeel (&plain);
    EXPECT_EQ (knobOf (*knob).findColour (juce::Slider::textBoxTextColourId), juce::Colours::hotpink);
    window.setLookAndFeel (nullptr);
}
