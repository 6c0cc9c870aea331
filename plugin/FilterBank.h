#pragma once

#include "Biquad.h"

#include <array>

/** The hum filter bank: one stage per harmonic, one section per channel, indexed
    [stage][channel]. The two sections of a stage always carry the same coefficients and keep
    separate state. */
namespace FilterBankSize
{
constexpr int stages = 8;
constexpr int channels = 2;
} // namespace FilterBankSize

using FilterBank = std::array<std::array<Biquad, FilterBankSize::channels>, FilterBankSize::stages>;
