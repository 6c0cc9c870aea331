#pragma once

#include "plugin/cascade/KernelChoice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

/** GoogleTest shows a kernel by its name in failure messages and test names. */
inline void PrintTo (CascadeKernel kernel, std::ostream* out)
{
    *out << nameOf (kernel);
}

inline std::string kernelTestName (const testing::TestParamInfo<CascadeKernel>& kernel)
{
    return nameOf (kernel.param);
}
