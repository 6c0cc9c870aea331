// The command line is described three times, for three readers: --help, the man page and the
// README. Every option the parser takes is in --help (but the one a batch passes to itself), and
// every option --help lists is in the other two, as the source tree has them.
#include "ToolTestSupport.h"

#include "commands/CommandLine.h"
#include "commands/CommandLineOptions.h"

#include <regex>
#include <set>

namespace zel::host
{
namespace
{
std::set<std::string> optionsIn (const juce::String& text)
{
    static const std::regex option ("--[a-z][a-z0-9-]*");
    const auto s = text.toStdString();
    std::set<std::string> found;

    for (std::sregex_iterator it (s.begin(), s.end(), option), end; it != end; ++it)
        found.insert (it->str());

    return found;
}

juce::String sourceFile (const char* path)
{
    return juce::File (ZEL_SOURCE_DIR).getChildFile (path).loadFileAsString();
}
} // namespace

TEST (HelpText, ListsEveryOptionTheParserTakes)
{
    const auto listed = optionsIn (CommandLine::helpText());

    for (const auto& option : commandLineOptions())
        EXPECT_TRUE (option.section == CommandLineOption::HelpSection::hidden || listed.count (option.name.toStdString()) == 1)
            << "--help does not mention " << option.name;
}

using DocumentedOptions = ScratchFolder;

TEST_F (DocumentedOptions, EveryOptionOfHelpIsInTheManPageAndTheReadme)
{
    const auto help = runTool (folder, { "--help" });
    ASSERT_EQ (help.exitCode, 0);
    const auto listed = optionsIn (help.out);
    ASSERT_GE (listed.size(), 10u) << help.out;

    // roff writes a hyphen of an option as "\-".
    const auto manPage = optionsIn (sourceFile ("tools/mulvo-host/mulvo-host.1").replace ("\\-", "-"));
    const auto readme = optionsIn (sourceFile ("README.md"));

    for (const auto& option : listed)
    {
        EXPECT_EQ (manPage.count (option), 1u) << "the man page does not mention " << option;
        EXPECT_EQ (readme.count (option), 1u) << "README.md does not mention " << option;
    }
}
} // namespace zel::host
