#pragma once

namespace zel::host
{
/** Ctrl-C and termination requests, turned into a flag that long jobs poll, so they can stop
    between blocks and clean up their unfinished output instead of leaving it behind. */
namespace Interruption
{
void install();
bool requested();

/** Throws ToolError (ExitCode::interrupted) when a stop was requested. */
void throwIfRequested();
}
} // namespace zel::host
