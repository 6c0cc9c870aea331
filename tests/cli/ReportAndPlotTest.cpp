/*
 * Checks what the tool reports about its effect: the hum table of a render, the gains measured at
 * single frequencies and the plotted response. Known input levels or settings go in, and the
 * figures must fall inside a band, so that too much cutting fails as well as too little. The jobs
 * run in-process on the built plugin, and the picture is decoded again from disk.
 */
#include "ToolTestSupport.h"

#include "audio/TestSignal.h"
#include "audio/WavOutput.h"
#include "jobs/PlotJob.h"
#include "jobs/RenderJob.h"
#include "plugin/ParameterIds.h"

namespace zel::host
{
using HumReportOfAFile = ScratchFolder;

TEST_F (HumReportOfAFile, ShowsEachActiveHarmonicBeforeAndAfter)
{
    HummyRecording recording;
    recording.seconds = 4.0;
    const auto audio = recording.make();
    WavOutput wav (file ("hum.wav"), recording.sampleRate, recording.numChannels, 24);
    wav.write (audio, audio.getNumSamples());
    // The jobs below read this file by name, so it is committed first.
    wav.commit();

    struct Case
    {
        juce::String program;
        size_t rows;
        double removedAtLeast, removedAtMost;
    };
    const Case cases[] = {
        { "50 Hz (EU)", 4, 23.5, 25.5 },
        { "Buzz Kill", 8, 43.5, 60.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.program);
        RenderJob job;
        job.input = file ("hum.wav");
        // No output is set, which makes the render a report only.
        job.plugin = builtPlugin();
        job.settings.program = c.program;
        const auto hum = render (job).hum;

        ASSERT_EQ (hum.rows.size(), c.rows);
        // Measuring has to skip the very start, yet begin within the first of the four seconds.
        EXPECT_GT (hum.fromSeconds, 0.0);
        EXPECT_LT (hum.fromSeconds, 1.0);

        for (const auto& row : hum.rows)
        {
            SCOPED_TRACE (row.harmonic);
            EXPECT_DOUBLE_EQ (row.frequency, 50.0 * row.harmonic);
            // Harmonics count from 1 and the table from 0, so the row for 150 Hz is harmonic 3 and
            // is compared with entry 2.
            EXPECT_NEAR (row.beforeDb, HummyRecording::humLevels[row.harmonic - 1], 0.2);
            EXPECT_GE (row.beforeDb - row.afterDb, c.removedAtLeast);
            EXPECT_LE (row.beforeDb - row.afterDb, c.removedAtMost);
        }
    }

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // report writes nothing
}

TEST (MeasuredResponse, CutsWhereTheSettingsSayAndLeavesTheRestAlone)
{
    PluginSettings defaults, sixty, deep;
    sixty.program = "60 Hz (US)";
    deep.assignments = { { Params::ids::depth, 40.0 }, { Params::ids::harmonics, 1 } };

    // Holds a pointer to settings declared above, which must outlive the table.
    struct Case
    {
        const PluginSettings* settings;
        double hz, lowestDb, highestDb;
    };
    // Upper limits of 0 dB mean the plugin may not boost there. The deep settings cut one harmonic
    // only, so their 100 Hz row sees just the skirt of the 50 Hz cut.
    const Case cases[] = {
        { &defaults, 50.0, -24.8, -23.9 },
        { &defaults, 200.0, -24.8, -23.9 },
        { &defaults, 1000.0, -0.1, 0.0 },
        { &defaults, 10000.0, -0.01, 0.0 },
        { &sixty, 60.0, -24.8, -23.9 },
        { &sixty, 50.0, -6.0, 0.0 },
        { &deep, 50.0, -40.3, -39.9 },
        // An octave above a 40 dB cut at Q 20 the analog prototype gives -0.46 dB.
        { &deep, 100.0, -0.6, -0.3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz");
        const auto gain = measureGains (builtPlugin(), *c.settings, 48000.0, { c.hz })[0];
        EXPECT_GE (gain, c.lowestDb);
        EXPECT_LE (gain, c.highestDb);
    }
}

using ResponsePicture = ScratchFolder;

TEST_F (ResponsePicture, IsAPngOfTheMeasuredResponse)
{
    PlotJob job;
    job.output = file ("response.png");
    job.plugin = builtPlugin();
    job.settings.program = "Strong 50 Hz";
    const auto result = plot (job);

    // The count is asserted first, because the loop over an empty list would pass without checking
    // a single cut.
    ASSERT_EQ (result.cuts.size(), 6u);

    for (const auto& [hz, db] : result.cuts)
        EXPECT_LT (db, -39.5) << hz << " Hz";

    // Decoding the file shows that it is a complete picture and not merely that something was
    // written.
    const auto image = juce::ImageFileFormat::loadFrom (job.output);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1000);
    EXPECT_EQ (image.getHeight(), 500);
}
} // namespace zel::host
