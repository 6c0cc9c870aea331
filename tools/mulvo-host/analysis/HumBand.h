#pragma once

namespace zel::host
{
/** Where the search looks for mains hum: the fundamentals mains can have, and how many of
    their harmonics it weighs (those below LowBand::topHz). */
namespace HumBand
{
constexpr double lowestMains = 45.0, highestMains = 65.0;
constexpr int highestHarmonic = 20;
}
} // namespace zel::host
