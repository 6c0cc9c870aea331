#pragma once

#include "analysis/StretchSearch.h"

namespace zel::host
{
/** Picks, for every stretch, the fit with hum that belongs to one hum, or none.

    A loud note on a hum harmonic can line up a stretch's frames at a fundamental and drift of
    its own and outscore the hum there; but it does not do so at the same fundamental one
    frame on, where the hum does. So the choice is made along the recording (a Viterbi path):
    the chosen fits' scores added, less a penalty wherever neighbouring fits disagree on the
    fundamental (allowing for the drift between them); a stretch without hum costs nothing.
    Then each chosen fit must be confirmed by its neighbours: one that found the same hum with
    two of the same harmonics present, or two either side in a row when all they share is a
    strong fundamental or second harmonic. From there the hum is followed outwards through
    neighbours that hold on to it with a single harmonic in common: strict to start, lenient
    to continue. */
std::vector<const StretchFinding*> chooseAlongTrack (const std::vector<StretchSearch>& searches);
} // namespace zel::host
