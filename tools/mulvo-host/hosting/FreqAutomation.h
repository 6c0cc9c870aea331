#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

namespace zel::host
{
/** Moves a hosted plug-in's "freq" along a path between audio blocks, through the host's
    parameter interface, as a DAW's automation lane does: always on the parameter's grid, and
    one step on only once the path is more than half a step past it (plus a little), so the
    value never flickers between two neighbours. The normalised value of every grid point is
    asked of the plug-in up front, on the message thread, so moving costs nothing later. */
class FreqAutomation
{
public:
    /** Throws ToolError (ExitCode::badPlugin) when the plug-in has no "freq". */
    FreqAutomation (juce::AudioPluginInstance&, std::function<double (double)> hzAtSeconds, double sampleRate);

    /** Called before the block that starts at `position` (in samples). */
    void beforeBlock (juce::int64 position);

    int getNumMoves() const noexcept { return moves; }
    double getLowest() const noexcept { return lowest; }
    double getHighest() const noexcept { return highest; }

private:
    juce::AudioProcessorParameter* freq = nullptr;
    std::function<double (double)> hzAt;
    double sampleRate, minimum = 0.0, step = 0.1;
    std::vector<float> normalisedAtGridPoint;
    int current = -1, moves = 0;
    double lowest = 0.0, highest = 0.0;
};
} // namespace zel::host
