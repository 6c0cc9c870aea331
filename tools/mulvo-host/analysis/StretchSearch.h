#pragma once

#include "analysis/FrameBins.h"
#include "analysis/HumAnalysis.h"

namespace zel::host
{
/** What the search found in one stretch of frames: the best fundamental there and, at it,
    each harmonic's steady part. */
struct StretchFinding
{
    int first = 0, count = 0;              // frames
    double fundamental = 0.0, drift = 0.0; // at the stretch's centre
    double centreSeconds = 0.0;
    std::vector<HarmonicFinding> harmonics;
    int present = 0;
    double score = 0.0; // grows with the present harmonics' prominence
    bool hum = false;

    // A fundamental or second harmonic this far over its floor makes hum by itself.
    static constexpr double aloneProminenceDb = 15.0;
};

/** What the search found in one stretch: the fits with a harmonic present, strongest first
    (the hum's own, and now and then music that lined up by chance), and the best fit of all. */
struct StretchSearch
{
    static constexpr size_t mostKept = 8;

    std::vector<StretchFinding> fits;
    StretchFinding best;
};

/** Searches frames first to first + count - 1 for a steady tone between 45 and 65 Hz with
    harmonics.

    A harmonic is present where its steady part stands at least 6 dB above the local floor,
    holds at least 65 % of the energy there and is in every frame (no frame below a quarter of
    the steady part: a note repeated at the same pitch can be lined up, but not without its
    gaps). A fit has hum with two present harmonics, or with a fundamental or second harmonic
    alone 15 dB up. */
StretchSearch searchStretch (const FrameBins&, int first, int count);
} // namespace zel::host
