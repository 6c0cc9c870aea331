#pragma once

#include "commands/CommandLine.h"

#include <ostream>

namespace zel::host
{
/** render IN... --out-dir DIR: every file rendered by a process of its own (this same tool,
    as a single-file render), N at a time. A child process is what makes each output exactly
    what a single-file run gives, and keeps one file's failure, however bad, from the others. */
int runBatch (const Invocation&, std::ostream& out);
} // namespace zel::host
