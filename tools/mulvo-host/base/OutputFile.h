#pragma once

#include <juce_core/juce_core.h>

namespace zel::host
{
/** An output that appears under its name only when it is complete.

    Everything is written to a hidden temporary file beside the target (same folder, so the
    final rename cannot cross file systems); commit() renames it over the target. If the object
    is destroyed without a commit (an error, an exception), the temporary file is deleted and
    the target is left exactly as it was. */
class OutputFile
{
public:
    /** Throws ToolError (ExitCode::cannotWriteOutput) when the folder cannot take the file. */
    explicit OutputFile (const juce::File& target);
    ~OutputFile();

    /** The stream to write to, opened on first use. A writer that opens the file by its name
        (libsndfile) writes to getTemporaryFile() instead. */
    juce::FileOutputStream& getStream();

    /** Checks that writing succeeded, closes the stream if one was opened, and renames the
        temporary file into place. Throws ToolError (ExitCode::cannotWriteOutput). */
    void commit();

    const juce::File& getTarget() const noexcept { return target; }
    juce::File getTemporaryFile() const { return temporary.getFile(); }

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
};
} // namespace zel::host
