#pragma once

#include "Kernels.h"

/** The cascade kernels of Kernels.h, slowest first. Each gives the same bits. */
enum class CascadeKernel
{
    portable,
    sse2,
    avx2
};

constexpr CascadeKernel allCascadeKernels[] { CascadeKernel::portable, CascadeKernel::sse2, CascadeKernel::avx2 };

/** True when this build holds the kernel and this CPU can run it. */
bool canRun (CascadeKernel) noexcept;

/** The kernel processors use unless told otherwise, decided once per process from what the CPU
    reports: the fastest one it can run. The environment variable ZEL_CASCADE_KERNEL (portable,
    sse2 or avx2) picks another, for tests and measurements; a name this CPU cannot run is ignored. */
CascadeKernel cascadeKernelForThisMachine() noexcept;

/** "portable", "sse2" or "avx2". */
const char* nameOf (CascadeKernel) noexcept;

/** Runs the cascade (see Kernels.h) with a kernel that canRun accepts. */
void runCascade (CascadeKernel, FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept;
