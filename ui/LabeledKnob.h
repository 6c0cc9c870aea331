#pragma once

#include "Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zel::ui
{
/** A parameter's control: caption on top, rotary knob below, editable value box under the knob.
    The knob draws with the installed look-and-feel; only the caption is styled here. */
class LabeledKnob : public juce::Component
{
public:
    LabeledKnob (juce::AudioProcessorValueTreeState& tree,
                 const juce::String& parameterId,
                 const juce::String& captionText)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, valueBoxWidth, valueBoxHeight);
        addAndMakeVisible (knob);

        caption.setText (captionText, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        styleCaption();
        addAndMakeVisible (caption);

        // Range, skew, step, value texts and the default all come from the parameter. An ID the
        // tree does not hold binds nothing: the knob still turns but changes nothing. (Asking the
        // tree for an attachment to it anyway would bind nothing too, but trips JUCE's assertion.)
        if (tree.getParameter (parameterId) != nullptr)
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, knob);
    }

    ~LabeledKnob() override = default;

    void lookAndFeelChanged() override
    {
        // The caption keeps its own face and colour whatever look-and-feel the window installs.
        styleCaption();
    }

    void resized() override
    {
        const auto captionHeight = juce::jmin (captionStripHeight, getHeight());
        caption.setBounds (0, 0, getWidth(), captionHeight);
        knob.setBounds (0, captionHeight, getWidth(), getHeight() - captionHeight);
    }

private:
    static constexpr int valueBoxWidth = 72;
    static constexpr int valueBoxHeight = 16;
    static constexpr int captionStripHeight = 16;

    void styleCaption()
    {
        const auto& theme = mutableTheme();
        caption.setFont (monoFont (theme.labelSize));
        caption.setColour (juce::Label::textColourId, theme.textMuted);
    }

    juce::Slider knob;
    juce::Label caption;
    // Declared last so it goes first: it must unregister from the knob before the knob dies.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabeledKnob)
};
} // namespace zel::ui
