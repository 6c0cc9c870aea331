#pragma once

#include "analysis/HumReport.h"

/** The before/after table a render prints, one line per harmonic, or one line saying why
    there is no table. */
juce::StringArray formatHumReport (const HumReport&);
