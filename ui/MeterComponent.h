#pragma once

#include "plugin/MeterLevels.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zel::ui
{
/** A vertical bar for one level tap: 60 dB scale, instant rise, smooth fall, red near full
    scale, with a short label under the bar. It polls its tap on its own timer. */
class MeterComponent : public juce::Component,
                       public juce::Timer
{
public:
    enum class Source : juce::int32
    {
        input = 0,
        output = 1
    };

    MeterComponent (const MeterLevels& levelsToShow, Source sourceToShow, const juce::String& labelText);
    ~MeterComponent() override;

    void paint (juce::Graphics&) override;

private:
    // Reached through juce::Timer only: the framework's tick, or a test stepping the ballistics.
    void timerCallback() override;

    const MeterLevels* levels;
    Source source;
    juce::String label;
    float displayedLevel = 0.0f; // filled fraction of the bar, 0 to 1

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComponent)
};
} // namespace zel::ui
