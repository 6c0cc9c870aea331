#pragma once

#include "analysis/FrameBins.h"
#include "analysis/HumAnalysis.h"

/** Finds mains hum in the frame frameBins of a recording.

    What sets hum apart from music and speech at the same frequencies is that it never stops
    and never restarts: one oscillator, in phase with itself from the first frame to the last.
    A note, however long, starts with a new phase and fades. So the search, for stretches of
    about ten seconds, takes the frames' values at each harmonic of a candidate fundamental,
    turns each back by the phase a steady tone would have reached, and adds them: a steady
    tone adds up, anything else cancels. The candidate, its slow drift and its harmonics'
    frequencies are chosen to make that sum largest, which also measures the frequency to a
    few thousandths of a hertz.

    A harmonic is present where its steady part stands at least 6 dB above the local floor,
    holds at least 65 % of the energy there and is in every frame (no frame below a quarter of
    the mean: a note repeated at the same pitch can be lined up, but not without its gaps); a stretch has hum with two present harmonics
    (or one 15 dB up); the recording has hum when most stretches do, at one fundamental
    (allowing for drift). */
HumAnalysis findHum (const FrameBins&, double seconds);
