#pragma once

#include "subtraction/HarmonicWindows.h"

namespace zel::host
{
/** The hum to take out: for each window, channel and harmonic, the steady tone's complex
    amplitude at the window's centre, and how fast it turns against the fundamental's phase. */
struct HumModel
{
    HarmonicWindows amplitudes;
    PerWindow<double> turns; // radians per hop; one channel: the hum turns alike on all
};

/** Separates the steady hum from whatever else sounds at its harmonics.

    Hum keeps its amplitude and phase for many seconds; a note on the same frequency starts
    with a phase of its own, swells and fades. So for each window the model looks at the
    windows up to eight seconds either side: it follows how the fundamental turns against the
    tracked phase from window to window (which corrects what the track gets slightly wrong,
    even as that changes), turns every neighbour back to this window's time, and takes a
    weighted mean that trusts the neighbours agreeing with the steady tone. A window where a
    note adds to the harmonic stands out from its neighbours and is left out, so the note is
    left in the music, and the hum under it is the one its neighbours measured. Where the hum
    holds still for longer, the neighbourhoods further out add their means (WiderNeighbourhoods).
    A harmonic analysis did not find present is taken only where that mean stands well clear of
    the neighbours' scatter: a weak steady tone under the music, not the music itself. */
namespace SteadyHum
{
/** Windows either side that the model of one window looks at. */
constexpr int reach = 32;

/** For each of the windows' harmonics: its number, whether analysis found it present, and
        how clearly the hum stood above the rest there (a power ratio). */
HumModel of (const HarmonicWindows&, const std::vector<int>& numbers, const std::vector<bool>& found,
             const std::vector<double>& clarity);

/** The indices of the harmonics the model takes: those analysis found, and the others
        where they proved steady in a quarter of the windows or more. */
std::vector<int> taken (const HumModel&);

/** The model of just these harmonics (indices into the model's own), in their order. */
HumModel only (const HumModel&, const std::vector<int>& indices);
}
} // namespace zel::host
