#pragma once

#include "commands/CommandLine.h"

#include <ostream>

namespace zel::host
{
/** Carries out one parsed invocation, printing its summary to `out`. Returns the exit code;
    throws ToolError for failures the user can act on. */
int runCommand (const Invocation&, std::ostream& out);
} // namespace zel::host
