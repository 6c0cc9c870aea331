#pragma once

#include "subtraction/HarmonicWindows.h"

namespace zel::host
{
/** What the fundamental's track gets slightly wrong, measured from the hum itself.

    When the track is a few thousandths of a hertz off, or extrapolates a drift past its last
    point, every harmonic turns a little against the tracked phase from one window to the
    next, harmonic k k times as far as the fundamental. */
namespace TrackCorrection
{
/** The fundamental's turn, in radians per hop, between each window and the next (one
        fewer than the windows). `trust` weighs each harmonic's say: how clearly the hum stood
        above the rest there, times its number squared. */
std::vector<double> turns (const HarmonicWindows&, const std::vector<int>& numbers, const std::vector<double>& trust);
}
} // namespace zel::host
