#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zel::ui
{
/** The plug-in's look: JUCE's V4 drawing in the palette's colours, with a knob of our own.
    Everything but the rotary knob is drawn by the base class. */
class ZelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZelLookAndFeel();
    ~ZelLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float startAngle, float endAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelLookAndFeel)
};
} // namespace zel::ui
