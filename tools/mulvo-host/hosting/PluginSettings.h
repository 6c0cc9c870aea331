#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace zel::host
{
/** The settings a user asks for on the command line, before they meet a plug-in. */
struct PluginSettings
{
    struct Assignment
    {
        juce::String id;
        double value = 0.0;
    };

    juce::String program;                // an index or a name; empty keeps the plug-in's own
    std::vector<Assignment> assignments; // applied in order, after the program
    bool hostBypass = false;             // the host's own bypass, not the plug-in's "bypass"
};
} // namespace zel::host
