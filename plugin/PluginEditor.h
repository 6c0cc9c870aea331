#pragma once

#include "ui/LabeledKnob.h"
#include "ui/MeterComponent.h"
#include "ui/ZelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MulvoProcessor;

/** The plug-in's window: four knobs, the preset box, the bypass switch and the two meters, on a
    painted background with the title. Fixed at 680 x 400. */
class MulvoEditor : public juce::AudioProcessorEditor
{
public:
    explicit MulvoEditor (MulvoProcessor&);
    ~MulvoEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void loadSelectedPreset();

    MulvoProcessor& processorRef;

    // Declared before every child so it is destroyed after all of them.
    zel::ui::ZelLookAndFeel lnf;

    std::unique_ptr<zel::ui::LabeledKnob> freqKnob;
    std::unique_ptr<zel::ui::LabeledKnob> harmonicsKnob;
    std::unique_ptr<zel::ui::LabeledKnob> depthKnob;
    std::unique_ptr<zel::ui::LabeledKnob> widthKnob;

    juce::ComboBox presetBox;
    juce::TextButton bypassButton;
    // After the button it binds, so it is destroyed first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    zel::ui::MeterComponent inMeter;
    zel::ui::MeterComponent outMeter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MulvoEditor)
};
