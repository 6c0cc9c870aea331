#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

/** How long the storm lasts and which random sequence it follows. Both come from the
    environment so that a developer can run the same storm for an hour, or replay one. */
namespace StressSettings
{
/** ZEL_STRESS_SECONDS, 3 by default: long enough to mix every action with every block size,
    short enough for every run of the test command. */
inline std::chrono::milliseconds duration()
{
    if (const auto* text = std::getenv ("ZEL_STRESS_SECONDS"))
        if (const auto seconds = std::strtod (text, nullptr); seconds > 0.0)
            return std::chrono::milliseconds (static_cast<long long> (seconds * 1000.0));

    return std::chrono::seconds (3);
}

/** ZEL_STRESS_SEED replays a storm; otherwise every run draws a new one (and prints it). */
inline std::uint32_t seed()
{
    if (const auto* text = std::getenv ("ZEL_STRESS_SEED"))
        return static_cast<std::uint32_t> (std::strtoul (text, nullptr, 10));

    return std::random_device {}();
}
} // namespace StressSettings
