/*
 * Draws a progress bar over itself on one stderr line. The percentage last drawn decides whether
 * an update writes anything, and -1 means the line holds no bar.
 */
#include "output/ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace zel::host
{
ProgressBar::ProgressBar (juce::String labelToShow)
    : label (std::move (labelToShow)), enabled (stderrIsTerminal())
{
}

ProgressBar::~ProgressBar()
{
    clear();
}

void ProgressBar::clear()
{
    if (enabled && shownPercent >= 0)
    {
        std::fputs ("\r\033[K", stderr); // leave the line clean for the summary
        std::fflush (stderr);
        // Forgetting the percentage makes the next update draw even if its value is unchanged.
        shownPercent = -1;
    }
}

bool ProgressBar::stderrIsTerminal()
{
    return isatty (STDERR_FILENO) != 0;
}

void ProgressBar::update (double fraction)
{
    // Truncation keeps 100% for a fraction of at least 1: 0.999 shows 99%.
    const auto percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100.0));

    if (! enabled || percent == shownPercent)
        return;

    shownPercent = percent;
    constexpr int width = 40;
    // Integer division rounds down, so 37% fills 14 of the 40 places.
    const auto filled = percent * width / 100;
    const auto bar = juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", width - filled);
    std::fprintf (stderr, "\r%s [%s] %3d%%", label.toRawUTF8(), bar.toRawUTF8(), percent);
    std::fflush (stderr);
}
} // namespace zel::host
