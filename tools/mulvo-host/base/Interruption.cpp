#include "base/Interruption.h"

#include "base/ToolError.h"

#include <csignal>

namespace zel::host
{
namespace
{
volatile std::sig_atomic_t stopRequested = 0;

// C linkage for a signal handler, internal linkage for a function of this file only.
extern "C"
{
    static void requestStop (int) { stopRequested = 1; }
}
} // namespace

namespace Interruption
{
void install()
{
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);
}

bool requested()
{
    return stopRequested != 0;
}

void throwIfRequested()
{
    if (requested())
        throw ToolError (ExitCode::interrupted, "interrupted; nothing was written");
}
} // namespace Interruption
} // namespace zel::host
