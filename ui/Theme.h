#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zel::ui
{
/** Every colour and metric of the interface. A plain record: components read the field they
    need from mutableTheme() when they draw, and never keep a copy. */
struct Theme
{
    // Surfaces, dark to light.
    juce::Colour background;
    juce::Colour panel;
    juce::Colour surface;
    juce::Colour track;
    juce::Colour outline;

    juce::Colour accent;
    juce::Colour accentBright;
    juce::Colour teal;

    // Text, light to dark.
    juce::Colour text;
    juce::Colour textMuted;
    juce::Colour textDim;

    juce::Colour red;

    float knobTrackRatio; // knob arc thickness as a fraction of the knob radius

    // Text heights in pixels, largest first.
    float titleSize;
    float labelSize;
    float tinySize;
};

/** The dark obsidian palette with its gold accent. */
Theme obsidianTheme();

/** The one palette the whole process draws with, made from obsidianTheme() on first use. */
Theme& mutableTheme();

/** The bold monospaced face of captions, meter labels and the brand line. */
juce::Font monoFont (float height);

/** The default sans-serif face of the title and subtitle. */
juce::Font sansFont (float height, bool bold);
} // namespace zel::ui
