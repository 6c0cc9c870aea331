#pragma once

#include "commands/CommandLine.h"

#include <ostream>

namespace zel::host
{
/** analyze FILE...: each file in turn; one that fails is named on stderr and the others go on.
    Returns 0, or the exit code of the first failure. */
int runAnalyze (const Invocation&, std::ostream& out);
} // namespace zel::host
