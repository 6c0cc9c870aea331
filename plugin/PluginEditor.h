#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MulvoProcessor;

class MulvoEditor : public juce::AudioProcessorEditor
{
public:
    explicit MulvoEditor (MulvoProcessor&);
    ~MulvoEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    MulvoProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MulvoEditor)
};
