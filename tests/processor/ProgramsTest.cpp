// The factory table and the five program operations, as the wrapper and the editor use them.
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "plugin/Presets.h"
#include "tests/support/ProcessorState.h"

#include <gtest/gtest.h>

namespace
{
using namespace ProcessorState;
using Values = ParameterValues;

/** Records the processor's parameter-change notifications, as the wrapper receives them. */
struct ChangeRecorder final : juce::AudioProcessorListener
{
    // Ids are kept in order of arrival, repeats included, so a test can check both the sequence
    // and the number of notifications.
    std::vector<juce::String> ids;

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override
    {
        // The callback delivers an index into the processor's parameter list. Turning it into an
        // id lets the expectations read as names and not depend on positions.
        ids.push_back (dynamic_cast<juce::AudioProcessorParameterWithID*> (p->getParameters()[index])->paramID);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST (FactoryPresets, FiveRowsOfFourValuesOnTheParameterGrids)
{
    const auto& presets = Presets::getFactoryPresets();
    // Equal addresses show that calls share one table and do not build a new one each time.
    EXPECT_EQ (&presets, &Presets::getFactoryPresets());

    struct Row
    {
        const char* name;
        Values values;
    };
    // The fifth value is bypass, which the presets do not store. It is here so that row 0 can be
    // compared with the full set of defaults; the loop below compares the first four.
    const Row expected[] = {
        { "50 Hz (EU)", { 50.0f, 4.0f, 24.0f, 20.0f, 0.0f } },
        { "60 Hz (US)", { 60.0f, 4.0f, 24.0f, 20.0f, 0.0f } },
        { "Strong 50 Hz", { 50.0f, 6.0f, 40.0f, 28.0f, 0.0f } },
        { "Gentle 60 Hz", { 60.0f, 3.0f, 14.0f, 16.0f, 0.0f } },
        { "Buzz Kill", { 50.0f, 8.0f, 44.0f, 32.0f, 0.0f } },
    };

    ASSERT_EQ (presets.size(), 5u);
    MulvoProcessor processor;
    EXPECT_EQ (valuesOf (processor), expected[0].values) << "row 0 is the defaults";

    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (presets[i].name, expected[i].name);

        const auto& values = presets[i].values;
        ASSERT_EQ (values.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
        {
            // Entry k must carry the k-th id of the shared list, so the order within a row is part
            // of the contract as well as the values.
            EXPECT_EQ (values[k].first, Params::ids::all[k]);
            EXPECT_EQ (values[k].second, expected[i].values[k]);

            // On the grid: the parameter takes exactly the table's value.
            auto* parameter = processor.apvts.getParameter (values[k].first);
            EXPECT_EQ (parameter->convertFrom0to1 (parameter->convertTo0to1 (values[k].second)), values[k].second);
        }
    }
}

TEST (Programs, NamesComeFromTheTableAndStayFixed)
{
    MulvoProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 5);

    const char* names[] = { "50 Hz (EU)", "60 Hz (US)", "Strong 50 Hz", "Gentle 60 Hz", "Buzz Kill" };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (processor.getProgramName (i), names[i]);

    // Indices just outside 0 to 4 give an empty name.
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (5), "");

    // Renaming is accepted as a call but has no effect, and it does not move the selection either.
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getProgramName (0), "50 Hz (EU)");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (Programs, SelectingWritesFourValuesInRowOrderWithHostNotification)
{
    MulvoProcessor processor;
    ChangeRecorder recorder;
    processor.addListener (&recorder);

    processor.setCurrentProgram (2);

    // Freq is already 50.0 by default and row 2 also holds 50.0, yet it is reported, so unchanged
    // values are still announced. Bypass is absent from the list.
    EXPECT_EQ (recorder.ids, (std::vector<juce::String> { "freq", "harmonics", "depth", "q" }));
    EXPECT_EQ (valuesOf (processor), (Values { 50.0f, 6.0f, 40.0f, 28.0f, 0.0f }));
    EXPECT_EQ (processor.getCurrentProgram(), 2);

    // The recorder is declared after the processor and so is destroyed first. It must be
    // unregistered before that, or the processor would keep a dangling listener.
    processor.removeListener (&recorder);
}

TEST (Programs, OutOfRangeIndicesChangeNothing)
{
    MulvoProcessor processor;
    processor.setCurrentProgram (3);
    // Moving freq to 55 makes the values differ from row 3, which holds 60. An invalid index that
    // reapplied the current row would therefore show up in the comparison.
    setPlain (processor, Params::ids::freq, 55.0f);
    const auto before = valuesOf (processor);

    // The recorder joins after the setup edits, so its list must stay empty through the whole
    // loop.
    ChangeRecorder recorder;
    processor.addListener (&recorder);

    for (int index : { -1, 5, 1000, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (index);
        processor.setCurrentProgram (index);
        EXPECT_EQ (valuesOf (processor), before);
        EXPECT_EQ (processor.getCurrentProgram(), 3);
    }

    EXPECT_TRUE (recorder.ids.empty());
    processor.removeListener (&recorder);
}

TEST (Programs, BypassIsNeverTouched)
{
    MulvoProcessor processor;
    // Bypass is set to 1 because its default is 0: a program change that reset it to the default
    // would be noticed.
    setPlain (processor, Params::ids::bypass, 1.0f);

    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        processor.setCurrentProgram (i);
        EXPECT_EQ (valuesOf (processor)[4], 1.0f) << i;
    }
}

TEST (Programs, ReselectingTheCurrentProgramReappliesItsRow)
{
    MulvoProcessor processor;
    processor.setCurrentProgram (3);

    // Edits after a selection leave the selection as it was.
    setPlain (processor, Params::ids::freq, 55.0f);
    // Freq and q now differ from row 3, at 55 and 30 against 60 and 16.
    setPlain (processor, Params::ids::q, 30.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 3);

    // Choosing the index that is already current must still write the row, which brings freq back
    // to 60 and q to 16. Skipping the call as redundant would leave the edits in place.
    processor.setCurrentProgram (3);
    EXPECT_EQ (valuesOf (processor), (Values { 60.0f, 3.0f, 14.0f, 16.0f, 0.0f }));
}
