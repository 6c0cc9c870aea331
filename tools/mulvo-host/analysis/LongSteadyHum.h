#pragma once

#include "analysis/HumSearch.h"
#include "analysis/StretchSearch.h"

namespace zel::host
{
/** Looks for a hum that holds one fundamental over long stretches (up to fifteen frames, about
    20 s), where music covers each of its harmonics for much of the time: a bass line that plays
    on the hum's own harmonics, note after note.

    The search's stretches of five frames judge each harmonic by the share of its energy that
    stays in phase; under such a bass line a note sounds on every harmonic in two or three frames
    of five, and no harmonic holds that share. Over a long stretch the frames between the notes
    are many, and they all hold the same tone: same level, same phase along the fundamental.
    So each harmonic's steady part is found by reweighting (least squares in which frames far
    from the steady part count less, none more than the noise around it allows), and a harmonic
    is present where at least three frames, two of them sharing no sample, stand within noise of
    that part, the part stands 6 dB over the local floor, and no frame but one falls below a
    quarter of it (hum never stops; a note on its frequency may cancel it in a frame). Bass
    notes, each with a phase of its own and fading, do not line up three frames within noise
    of one tone; a held note on the hum's frequency would have to hold its level and phase for
    over four seconds.

    The candidates are the fundamentals the short stretches' best fits agree on most. The
    fundamental is fitted on each long stretch near a candidate, to a few ten-thousandths
    of a hertz, without drift: a drifting hum is the short stretches' to find. */
struct LongSteadyHum
{
    /** Plays the frames once more and judges long stretches at fundamentals near each
        candidate: those with hum at the candidate that has most, in order (none: no steady hum). */
    static std::vector<StretchFinding> find (const FramePlayer&, const std::vector<double>& candidates);
};
} // namespace zel::host
