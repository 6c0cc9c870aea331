#pragma once

#include "plugin/PluginProcessor.h"

/** Read-only access to the processor's filter bank, for the few behaviours that audio alone
    cannot show: a stage's frozen state, a channel section that must stay untouched. */
struct MulvoProcessorTestPeer
{
    static const FilterBank& filters (const MulvoProcessor& processor) { return processor.filters; }
    static int activeStages (const MulvoProcessor& processor) { return processor.activeStages; }
};
