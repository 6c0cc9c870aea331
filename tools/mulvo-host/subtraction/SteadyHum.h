#pragma once

#include "subtraction/HarmonicWindows.h"

/** The hum to take out: for each window, channel and harmonic, the steady tone's complex
    amplitude at the window's centre, and how fast it turns against the fundamental's phase. */
struct HumModel
{
    HarmonicWindows amplitudes;
    PerWindow<double> turns;   // radians per hop; one channel: the hum turns alike on all
};

/** Separates the steady hum from whatever else sounds at its harmonics.

    Hum keeps its amplitude and phase for many seconds; a note on the same frequency starts
    with a phase of its own, swells and fades. So for each window the model looks at the
    windows a few seconds either side: it measures how fast the harmonic turns against the
    tracked phase (the median of the turns from window to window, which corrects what the
    track gets slightly wrong), turns every neighbour back by that, and takes the weighted
    mean of the neighbours that agree with their median. A window where a note adds to the
    harmonic stands out from its neighbours and is left out, so the note is left in the
    music, and the hum under it is the one its neighbours measured. */
namespace SteadyHum
{
    /** Windows either side that the model of one window looks at. */
    constexpr int reach = 8;

    HumModel of (const HarmonicWindows&);
}
