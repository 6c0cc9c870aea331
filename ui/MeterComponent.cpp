#include "MeterComponent.h"

#include "Theme.h"

#include <cmath>

namespace zel::ui
{
namespace
{
constexpr int pollPeriodMs = 33;
constexpr float floorDb = -60.0f;
constexpr float spanDb = 60.0f;
constexpr float fallFactor = 0.2f;    // share of the gap closed per tick: ~148 ms time constant
constexpr float redThreshold = 0.92f; // -4.8 dBFS on the 60 dB scale
constexpr int labelStripHeight = 15;
constexpr float barInset = 2.0f;
constexpr float cornerSize = 3.0f;

float toScale (float peak)
{
    // Written so that 0, negative values and NaN all land at the bottom of the scale.
    if (! (peak > 0.0f))
        return 0.0f;

    const auto db = juce::jmax (floorDb, 20.0f * std::log10 (peak));
    return juce::jlimit (0.0f, 1.0f, (db - floorDb) / spanDb);
}
} // namespace

MeterComponent::MeterComponent (const MeterLevels& levelsToShow, Source sourceToShow, const juce::String& labelText)
    : levels (&levelsToShow), source (sourceToShow), label (labelText)
{
    startTimer (pollPeriodMs);
}

MeterComponent::~MeterComponent()
{
    stopTimer();
}

void MeterComponent::timerCallback()
{
    const auto& tap = source == Source::input ? levels->inputPeak : levels->outputPeak;
    const auto target = toScale (tap.load (std::memory_order_relaxed));

    const auto previousLevel = displayedLevel;

    if (displayedLevel < target)
        displayedLevel = target;
    else
        displayedLevel += (target - displayedLevel) * fallFactor;

    // The level settles within a few seconds once the taps stop changing (transport stopped,
    // plug-in suspended); from then on a repaint would draw the same pixels again.
    if (! juce::exactlyEqual (displayedLevel, previousLevel))
        repaint();
}

void MeterComponent::paint (juce::Graphics& g)
{
    const auto& theme = mutableTheme();
    const auto width = getWidth();
    const auto height = getHeight();
    const auto labelHeight = juce::jmin (labelStripHeight, height);

    g.setColour (theme.textDim);
    g.setFont (monoFont (theme.tinySize));
    g.drawText (label, 0, height - labelHeight, width, labelHeight, juce::Justification::centred, true);

    const auto barWidth = (float) juce::jmax (0, width - 4);
    const auto barHeight = (float) juce::jmax (0, height - labelHeight - 4);
    const auto bottom = barInset + barHeight;

    g.setColour (theme.track);
    g.fillRoundedRectangle (barInset, barInset, barWidth, barHeight, cornerSize);

    // The colour follows what is shown, not the newest reading, so a falling bar turns back
    // from red when it has visibly left the top of the scale.
    if (displayedLevel > redThreshold)
        g.setColour (theme.red);
    else
        g.setColour (source == Source::input ? theme.teal : theme.accent);

    const auto top = bottom - displayedLevel * barHeight;
    g.fillRoundedRectangle (barInset, top, barWidth, juce::jmax (0.0f, bottom - top), cornerSize);
}
} // namespace zel::ui
