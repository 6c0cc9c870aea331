#pragma once

#include <juce_core/juce_core.h>

namespace zel::host
{
/** A one-line progress bar on stderr, drawn only while stderr is a terminal: piped or logged
    output gets nothing but the summary. */
class ProgressBar
{
public:
    explicit ProgressBar (juce::String label);
    ~ProgressBar();

    /** Redraws when the shown percentage changes. */
    void update (double fraction);

    /** Wipes the bar off its line, so a message or summary can take it; the next update
        draws it again. */
    void clear();

    static bool stderrIsTerminal();

private:
    juce::String label;
    bool enabled;
    int shownPercent = -1;
};
} // namespace zel::host
