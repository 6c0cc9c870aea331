#pragma once

#include "QualityCases.h"

/** The case's hummy mix less one steady tone per harmonic, each fitted by least squares along the
    hum's true track over the whole file: what a model of a hum that holds still reaches when it
    knows the hum's frequency at every moment, as no method does. Beside the Cramér–Rao bound,
    which says what such a fit reaches on average, this is what it reaches on this very file. */
juce::AudioBuffer<float> steadyFitRemoved (const QualityCase&);
