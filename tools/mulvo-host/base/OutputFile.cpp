/*
 * Guards a target file by staging its content in a temporary one. The constructor proves the
 * folder usable, the content arrives through the stream or by the temporary file's name, and
 * commit() publishes it. Failures throw ToolError, leaving cleanup to destruction.
 */
#include "base/OutputFile.h"

#include "base/ToolError.h"

namespace zel::host
{
namespace
{
[[noreturn]] void failToWrite (const juce::File& target, const juce::String& problem)
{
    throw ToolError (ExitCode::cannotWriteOutput, "cannot write " + quoted (target) + ": " + problem);
}
} // namespace

OutputFile::OutputFile (const juce::File& targetFile)
    : target (targetFile),
      temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
    if (target.isDirectory())
        failToWrite (target, "it is a folder");

    if (! target.getParentDirectory().isDirectory())
        failToWrite (target, "the folder " + quoted (target.getParentDirectory()) + " does not exist");

    // Made now, empty, so a folder that cannot take it fails before any work is done.
    const auto created = temporary.getFile().create();

    if (created.failed())
        failToWrite (target, created.getErrorMessage());
}

// The stream goes first because some platforms refuse to delete an open file. After a successful
// commit() no temporary file remains to delete.
OutputFile::~OutputFile()
{
    stream.reset();
    temporary.deleteTemporaryFile();
}

juce::FileOutputStream& OutputFile::getStream()
{
    if (stream == nullptr)
    {
        stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

        if (stream->failedToOpen())
            failToWrite (target, stream->getStatus().getErrorMessage());
    }

    return *stream;
}

void OutputFile::commit()
{
    if (stream != nullptr)
    {
        // Flushing pushes buffered bytes out, so a late write error shows in the status before the
        // target is replaced.
        stream->flush();

        if (stream->getStatus().failed())
            failToWrite (target, stream->getStatus().getErrorMessage());

        stream.reset();
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        failToWrite (target, "the finished file could not be moved into place");
}
} // namespace zel::host
