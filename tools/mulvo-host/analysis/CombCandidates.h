#pragma once

#include "analysis/StretchSpectrum.h"

namespace zel::host
{
/** Fundamentals between 45 and 65 Hz whose harmonics stand out in a stretch's mean spectrum,
    strongest first: the starting points of the phase-aligned search, which is too costly to
    run over the whole range. */
std::vector<double> combCandidates (const FrameBins&, const StretchSpectrum&);
} // namespace zel::host
