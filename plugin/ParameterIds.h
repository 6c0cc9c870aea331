#pragma once

/** The five parameters' string IDs, in the order hosts list the parameters.

    Hosts keep automation and saved states under these IDs, and JUCE's VST3 wrapper derives each
    parameter's VST3 ID from its string, so they never change. The header needs nothing else:
    the plug-in, the command-line host and the tests all spell the IDs through it. */
namespace Params::ids
{
inline constexpr const char* freq = "freq";
inline constexpr const char* harmonics = "harmonics";
inline constexpr const char* depth = "depth";
inline constexpr const char* q = "q";
inline constexpr const char* bypass = "bypass";

inline constexpr const char* all[] = { freq, harmonics, depth, q, bypass };
} // namespace Params::ids
