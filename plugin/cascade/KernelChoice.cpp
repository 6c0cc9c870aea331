/*
 * Picks one cascade kernel for the process and sends blocks to the kernel it is given. The first
 * call of cascadeKernelForThisMachine weighs the environment against what canRun accepts, and
 * later calls return the stored answer. Callers hand that kernel to runCascade with each block.
 */
#include "KernelChoice.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool cpuHasAvx2() noexcept
{
#if ZEL_CASCADE_AVX2
    // The compiler's check also asks the operating system whether it saves the wide registers.
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

CascadeKernel fastestKernel() noexcept
{
    // The first hit wins, so the order must stay fastest first; portable needs no test.
    if (canRun (CascadeKernel::avx2))
        return CascadeKernel::avx2;

    if (canRun (CascadeKernel::sse2))
        return CascadeKernel::sse2;

    return CascadeKernel::portable;
}

CascadeKernel chooseKernel() noexcept
{
    // The name must match exactly: "AVX2" or an empty value matches no kernel and falls through to
    // the fastest one.
    if (const auto* requested = std::getenv ("ZEL_CASCADE_KERNEL"))
        for (const auto kernel : allCascadeKernels)
            if (std::strcmp (requested, nameOf (kernel)) == 0 && canRun (kernel))
                return kernel;

    return fastestKernel();
}
} // namespace

bool canRun (CascadeKernel kernel) noexcept
{
    switch (kernel)
    {
        case CascadeKernel::portable: return true;
        case CascadeKernel::sse2: return ZEL_CASCADE_SSE2 != 0;
        case CascadeKernel::avx2: return cpuHasAvx2();
    }

    return false;
}

CascadeKernel cascadeKernelForThisMachine() noexcept
{
    // The initialiser runs once, even when several threads arrive together, so changing the
    // variable later has no effect.
    static const auto chosen = chooseKernel();
    return chosen;
}

const char* nameOf (CascadeKernel kernel) noexcept
{
    switch (kernel)
    {
        case CascadeKernel::portable: return "portable";
        case CascadeKernel::sse2: return "sse2";
        case CascadeKernel::avx2: return "avx2";
    }

    return "";
}

// A build for a processor without the x86 kernels (arm64) holds the portable one alone, and has
// no choice to make.
void runCascade ([[maybe_unused]] CascadeKernel kernel, FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept
{
#if ZEL_CASCADE_AVX2
    if (kernel == CascadeKernel::avx2)
        return runCascadeAvx2 (bank, numStages, channels, numChannels, numSamples);
#endif

#if ZEL_CASCADE_SSE2
    if (kernel == CascadeKernel::sse2)
        return runCascadeSse2 (bank, numStages, channels, numChannels, numSamples);
#endif

    // Also serves a kernel whose branch this build leaves out: avx2 on arm64 lands here.
    runCascadePortable (bank, numStages, channels, numChannels, numSamples);
}
