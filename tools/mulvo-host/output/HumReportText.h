#pragma once

#include "analysis/HumReport.h"

namespace zel::host
{
/** The before/after table a render prints, one line per harmonic, or one line saying why
    there is no table. */
juce::StringArray formatHumReport (const HumReport&);
} // namespace zel::host
