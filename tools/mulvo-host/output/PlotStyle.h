#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zel::host
{
/** The look of every picture the tool and its benchmarks draw: one palette and one typeface, so
    the response plot and the benchmark's spectra read as one family. */
namespace PlotStyle
{
inline const juce::Colour background { 0xfff7f6f2 };
inline const juce::Colour plotArea { 0xffffffff };
inline const juce::Colour majorGrid { 0xffc9c6bd };
inline const juce::Colour minorGrid { 0xffe8e6e0 };
inline const juce::Colour labelText { 0xff4a4843 };
inline const juce::Colour titleText { 0xff1d1c1a };
inline const juce::Colour blue { 0xff1b5fae };   // what was measured or made
inline const juce::Colour orange { 0xffe08a2c }; // the hum, or where it is
inline const juce::Colour grey { 0xff9a978f };   // the reference

inline juce::Font font (float height, bool bold = false)
{
    return juce::FontOptions ("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}
}
} // namespace zel::host
