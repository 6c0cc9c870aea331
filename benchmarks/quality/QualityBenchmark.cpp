// Every hum remover on the same generated mixes, scored against their clean recordings: the
// plug-in through mulvo-host (--auto, --auto --track), mulvo-host's own subtraction, and the
// notch filters of ffmpeg and sox set at the true harmonics, beside a reference that is given the
// hum's true track. Writes a markdown table and a picture of the spectra. Not a test: it measures,
// and says which targets are met.
//
//   mulvo-quality-benchmark MULVO-HOST WORK-FOLDER TABLE.md PICTURE.png [CASE...]
//
// Named cases run alone (while changing a method, to see its cases sooner); the picture is drawn
// only when its case runs.

#include "QualityCases.h"
#include "QualityScores.h"
#include "SpectrumPanels.h"
#include "SteadyFitReference.h"

#include "audio/AudioFileReader.h"
#include "audio/AudioFileWriter.h"
#include "audio/WavOutput.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <map>

namespace
{
// Builds the command lines of the hum removers, runs them as child processes on each chosen case
// and turns their scores into one markdown report. main passes a single Verdicts and a single
// SpectrumPanels by reference through every runCase, so targets and spectra gather across cases
// and are written out after the last. runCase writes the mix, runs each Method on it, reads the
// result back and scores it; judge, tableOf and spreadOverDraws then work from those scores. A
// method that fails leaves a Row without a score, which each later step has to check for.
struct Method
{
    juce::String name;
    std::function<juce::StringArray (const QualityCase&, const juce::File& in, const juce::File& out)> command;
};

// The frequencies given to the notch filters, in rising order. They stop below 0.45 of the sample
// rate, which is 19845 Hz at 44.1 kHz, so that no notch is set close to or above half the rate.
std::vector<double> trueHarmonics (const QualityCase& c)
{
    // Without hum, the notches sit where a user would set them blindly: 8 harmonics of 50 Hz.
    if (! c.hasHum())
        return { 50.0, 100.0, 150.0, 200.0, 250.0, 300.0, 350.0, 400.0 };

    // A fixed notch sits at the middle of where a drifting harmonic goes.
    const auto seconds = c.clean.getNumSamples() / c.sampleRate;
    // Only the two ends of the track are read, which gives the middle for a hum that moves in a
    // straight line: 49 Hz at the start and 51 Hz at the end put the first notch at 50 Hz.
    const auto middle = 0.5 * (c.hzAt (0.0) + c.hzAt (seconds));
    std::vector<double> hz;

    for (int k = 1; k <= c.numHarmonics && k * middle < 0.45 * c.sampleRate; ++k)
        hz.push_back (k * middle);

    return hz;
}

// The order here is the order of the table's rows. The names are more than labels: judge and
// spreadOverDraws look one up by its text, and runCase derives the output file names from them.
std::vector<Method> methodsWith (const juce::String& tool)
{
    // Both lambdas capture by value, because the returned command builders are kept and called
    // long after this function's parameter and the option lists are gone.
    const auto mulvo = [tool] (juce::StringArray options) {
        return [tool, options] (const QualityCase&, const juce::File& in, const juce::File& out) {
            juce::StringArray command { tool, "render", in.getFullPathName(), out.getFullPathName() };
            command.addArray (options);
            return command;
        };
    };

    // -y lets a second run overwrite the output of the first instead of stopping at the existing
    // file. The float codec keeps the result from being rounded or clipped to integer samples
    // before it is scored.
    const auto ffmpeg = [] (const juce::File& in, const juce::File& out, const juce::String& filters) {
        return juce::StringArray { "ffmpeg", "-y", "-loglevel", "error", "-i", in.getFullPathName(), "-af", filters,
                                   "-c:a", "pcm_f32le", out.getFullPathName() };
    };

    return {
        { "mulvo-host --auto (plug-in)", mulvo ({ "--auto" }) },
        { "mulvo-host --auto --track (plug-in)", mulvo ({ "--auto", "--track" }) },
        { "mulvo-host --subtract", mulvo ({ "--subtract" }) },
        { "ffmpeg bandreject chain, Q 10", [ffmpeg] (const QualityCase& c, const juce::File& in, const juce::File& out) {
             juce::StringArray filters;

             // One filter per harmonic, joined by commas so that they run in series. For a hum at
             // 50.02 Hz the first is bandreject=f=50.020:width_type=q:width=10.
             for (auto hz : trueHarmonics (c))
                 filters.add ("bandreject=f=" + juce::String (hz, 3) + ":width_type=q:width=10");

             return ffmpeg (in, out, filters.joinIntoString (","));
         } },
        { "ffmpeg anequalizer, -40 dB, f/10 wide", [ffmpeg] (const QualityCase& c, const juce::File& in, const juce::File& out) {
             juce::StringArray bands;

             // Each band of this filter names the channel it acts on, so the harmonics are listed
             // again for every channel: 8 harmonics in stereo make 16 bands. The width grows with
             // the frequency, as at a constant Q: 5.002 Hz wide at 50.02 Hz.
             for (int ch = 0; ch < c.clean.getNumChannels(); ++ch)
                 for (auto hz : trueHarmonics (c))
                     bands.add ("c" + juce::String (ch) + " f=" + juce::String (hz, 3) + " w=" + juce::String (hz / 10.0, 3) + " g=-40 t=0");

             return ffmpeg (in, out, "anequalizer=" + bands.joinIntoString ("|"));
         } },
        { "sox bandreject chain, Q 10", [] (const QualityCase& c, const juce::File& in, const juce::File& out) {
             // sox applies format options to the file name that follows them, so these must stand
             // between the input and the output; the effects come after both.
             juce::StringArray command { "sox", in.getFullPathName(), "-e", "floating-point", "-b", "32", out.getFullPathName() };

             for (auto hz : trueHarmonics (c))
                 command.addArray ({ "bandreject", juce::String (hz, 3), "10q" });

             return command;
         } },
    };
}

// Everything the benchmark writes goes through here at 32 bits, the mixes as well as the clean
// recordings. commit comes last, after all the samples have been handed over.
void write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    zel::host::AudioFileWriter writer (file, zel::host::WavOutput::formatFor (32), sampleRate, audio.getNumChannels());
    writer.write (audio, audio.getNumSamples());
    writer.commit();
}

// The buffer takes its channels and length from the file, not from the case, so a method that
// changes either passes that change on to the scoring. The frame count must fit in an int.
juce::AudioBuffer<float> read (const juce::File& file)
{
    zel::host::AudioFileReader reader (file);
    juce::AudioBuffer<float> audio (reader.getFacts().numChannels, static_cast<int> (reader.getFacts().numFrames));
    reader.readNext (audio, audio.getNumSamples());
    return audio;
}

// A program that does not start, runs for more than ten minutes or exits with anything but 0
// counts as the same failure. The exit code is asked for only once the process has finished. With
// stream flags of 0 none of its output is captured, so there is no pipe to be emptied while
// waiting.
bool run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

juce::String number (double value, int decimals = 1)
{
    return juce::String (value, decimals);
}

// An empty score means the command failed. identical compares whole files, not samples, and is
// shown and judged only for a case without hum.
struct Row
{
    juce::String method;
    std::optional<QualityScore> score;
    bool identical = false;
};

// The Bytes column exists only for cases without hum, so the heading, the rule under it and the
// rows each test hasHum and have to agree. Those cases show a dash for the hum reduction, which
// scoreOf does not work out for them.
juce::String tableOf (const QualityCase& c, const QualityScore& input, const std::vector<Row>& rows, std::optional<double> ceiling,
                      std::optional<QualityScore> steadyFit)
{
    const auto dash = juce::String::fromUTF8 ("\u2014");
    juce::String md;
    md << "\n**" << c.name << "**: " << c.description << "\n\n"
       << "| Method | Hum reduction | SI-SDR vs clean | Band away from harmonics | Error after onsets |"
       << (c.hasHum() ? "" : " Bytes |") << "\n"
       << "|---|---|---|---|---|" << (c.hasHum() ? "" : "---|") << "\n"
       << "| (input) | " + dash + " | " << number (input.siSdrDb) << " dB | " + dash + " | "
       << (input.onsetErrorDb ? number (*input.onsetErrorDb) + " dB" : dash) << " |" << (c.hasHum() ? juce::String() : " " + dash + " |") << "\n";

    // A copy, so that the reference row added below appears in the table without joining the
    // methods that are judged.
    auto allRows = rows;

    // Not a method: the reference that knows the hum's track (SteadyFitReference.h).
    if (steadyFit)
        allRows.push_back ({ "(steady fit at the true track)", steadyFit, false });

    for (const auto& row : allRows)
    {
        if (! row.score)
        {
            md << "| " << row.method << " | failed | | | |\n";
            continue;
        }

        const auto& s = *row.score;
        md << "| " << row.method << " | " << (c.hasHum() ? number (s.humReductionDb) + " dB" : dash)
           << " | " << number (s.siSdrDb) << " dB | " << number (s.bandChangeDb, 2) << " dB | "
           << (s.onsetErrorDb ? number (*s.onsetErrorDb) + " dB" : dash) << " |"
           << (c.hasHum() ? juce::String() : juce::String (row.identical ? " identical |" : " changed |")) << "\n";
    }

    if (ceiling)
        md << "\nUnder the music's steady noise, no method can take more than " << number (*ceiling)
           << " dB of this hum from its " << number (c.bed.getNumSamples() / c.sampleRate, 0)
           << " seconds (the " << juce::String::fromUTF8 ("Cram\u00e9r\u2013Rao")
           << " bound for a steady hum of known frequency).\n";

    return md;
}
} // namespace

namespace
{
// Must match a name in methodsWith letter for letter. If they differ, judge reports a failed
// subtraction for every case and spreadOverDraws returns nothing.
constexpr auto subtraction = "mulvo-host --subtract";
constexpr auto picturedCase = "speech-50";
// The clean, hummy and output spectra all use this size, so they share one bin width: 48000 /
// 32768, about 1.46 Hz.
constexpr int pictureFftSize = 32768;

// Compares only the start and the end of the track: 49 to 51 Hz differs by 2 Hz and drifts, a
// steady hum differs by 0. The case must have hum, since hzAt is empty otherwise; judge returns
// before calling this for one without.
bool drifts (const QualityCase& c)
{
    return std::abs (c.hzAt (0.0) - c.hzAt (c.clean.getNumSamples() / c.sampleRate)) > 0.1;
}

struct Verdicts
{
    juce::StringArray missed;
    int checked = 0;

    // The text describes the failure and is built by the caller even when the target is met; it is
    // kept only when it is missed.
    void check (bool met, const juce::String& what)
    {
        ++checked;

        if (! met)
            missed.add (what);
    }
};

// Sets targets for the subtraction alone; the other rows only supply the level it has to beat. A
// case with hum adds four checks, one without hum adds one, and a failed run adds a single missed
// one in place of either.
void judge (const QualityCase& c, const QualityScore& input, const std::vector<Row>& rows, std::optional<double> ceiling,
            Verdicts& verdicts)
{
    const Row* subtracted = nullptr;
    // The highest SI-SDR of all other methods that ran, the plug-in's two rows included. If none
    // of them ran it stays at -1000 dB, and the comparison with it cannot fail a finite score.
    auto bestNotch = -1000.0;

    for (const auto& row : rows)
        if (row.method == subtraction)
            subtracted = &row;
        else if (row.score)
            bestNotch = std::max (bestNotch, row.score->siSdrDb);

    // A missing row and a failed run are treated alike, and leaving here keeps the score from
    // being read when there is none.
    if (subtracted == nullptr || ! subtracted->score)
        return verdicts.check (false, c.name + ": --subtract failed");

    const auto& s = *subtracted->score;

    if (! c.hasHum())
        return verdicts.check (subtracted->identical, c.name + ": the hum-free file did not come out byte-identical");

    // A drifting hum gets a target 10 dB lower. The ceiling only adds an explanation to the
    // message and never lowers the target, so a case can miss a target that lies above its
    // ceiling.
    const auto least = drifts (c) ? 30.0 : 40.0;
    verdicts.check (s.humReductionDb >= least, c.name + ": hum reduced by " + number (s.humReductionDb) + " dB, under " + number (least, 0)
                                                   + (ceiling ? " (no method can reach more than " + number (*ceiling) + " dB here)" : ""));
    // Relative to the untreated mix: with an input at 5 dB the output has to reach 25 dB.
    verdicts.check (s.siSdrDb >= input.siSdrDb + 20.0, c.name + ": SI-SDR " + number (s.siSdrDb) + " dB, less than 20 dB above the input's " + number (input.siSdrDb));
    verdicts.check (s.siSdrDb >= bestNotch + 15.0, c.name + ": SI-SDR " + number (s.siSdrDb) + " dB, less than 15 dB above the best notch's " + number (bestNotch));
    // Counts in both directions: music lost between the harmonics and noise added there both fail
    // beyond 0.2 dB, about 5 percent in power.
    verdicts.check (std::abs (s.bandChangeDb) < 0.2, c.name + ": the band away from the harmonics changed by " + number (s.bandChangeDb, 2) + " dB");
}

SpectrumPanels::Panel panelOf (const juce::String& method, const juce::AudioBuffer<float>& output)
{
    return { method, spectrumOf (output, pictureFftSize) };
}

/** The lowest and highest of a few values. */
struct Spread
{
    // Starts with the ends crossed over, so the first value added becomes both the lowest and the
    // highest.
    double lowest = std::numeric_limits<double>::max(), highest = std::numeric_limits<double>::lowest();

    void add (double value) { lowest = std::min (lowest, value), highest = std::max (highest, value); }
    juce::String text() const { return number (lowest) + " to " + number (highest); }
};

/** Where a case's music is noise, the subtraction and the steady fit over more draws of it: the
    verdicts are the first draw's, and this says how far they may be luck. */
juce::String spreadOverDraws (const QualityCase& c, const std::vector<Method>& methods, const juce::File& folder)
{
    // Seeds 101 to 104, none of which is the seed of the draw in the table, so these are further
    // samples of the noise.
    constexpr int firstSeed = 101, draws = 4;
    const auto method = std::find_if (methods.begin(), methods.end(), [] (const Method& m) { return m.name == subtraction; });

    if (! c.redrawn || method == methods.end())
        return {};

    Spread reduction, aboveInput, fitReduction, fitAboveInput;

    for (int seed = firstSeed; seed < firstSeed + draws; ++seed)
    {
        const auto draw = c.redrawn (seed);
        const auto in = folder.getChildFile ("draw" + juce::String (seed) + ".wav");
        const auto out = folder.getChildFile ("draw" + juce::String (seed) + "_subtracted.wav");
        const auto hummy = draw.hummy();
        write (in, hummy, draw.sampleRate);

        // One failed draw replaces the whole summary, since a spread over fewer draws than the
        // text states would mislead.
        if (! run (method->command (draw, in, out)))
            return "\n`--subtract` failed on another draw of the music's noise (seed " + juce::String (seed) + ").\n";

        // Each draw has its own noise and so its own input SI-SDR; the gains over that input are
        // what can be compared between draws.
        const auto input = scoreOf (draw, hummy).siSdrDb;
        const auto score = scoreOf (draw, read (out));
        const auto fit = scoreOf (draw, steadyFitRemoved (draw));
        reduction.add (score.humReductionDb);
        aboveInput.add (score.siSdrDb - input);
        fitReduction.add (fit.humReductionDb);
        fitAboveInput.add (fit.siSdrDb - input);
    }

    return "\nOver " + juce::String (draws) + " more draws of the music's noise, `--subtract` reduces the hum by " + reduction.text()
         + " dB, SI-SDR " + aboveInput.text() + " dB above the input's; the steady fit at the true track " + fitReduction.text()
         + " dB, SI-SDR " + fitAboveInput.text() + " dB above.\n";
}

/** One case through every method: its table, its verdicts, and its spectra when pictured. */
juce::String runCase (const QualityCase& c, const std::vector<Method>& methods, const juce::File& work,
                      Verdicts& verdicts, SpectrumPanels& picture)
{
    // Progress goes to the error stream, which leaves standard output with nothing but the
    // markdown.
    std::cerr << "==> " << c.name << "\n";
    const auto folder = work.getChildFile (c.name);
    folder.createDirectory();
    const auto hummyFile = folder.getChildFile ("hummy.wav");
    const auto hummy = c.hummy();
    write (hummyFile, hummy, c.sampleRate);
    write (folder.getChildFile ("clean.wav"), c.clean, c.sampleRate);
    const auto input = scoreOf (c, hummy);
    const auto pictured = c.name == picturedCase;

    if (pictured)
    {
        picture.title = "Spectra around the harmonics: " + c.description;
        picture.binHz = c.sampleRate / pictureFftSize;
        picture.clean = spectrumOf (c.clean, pictureFftSize);
        picture.hummy = spectrumOf (hummy, pictureFftSize);
    }

    std::vector<Row> rows;

    for (const auto& method : methods)
    {
        // Spaces become underscores and characters not allowed in file names are dropped: "ffmpeg
        // anequalizer, -40 dB, f/10 wide" becomes ffmpeg_anequalizer_-40_dB_f10_wide.wav. Two
        // methods must still differ after that, or one overwrites the other's output.
        const auto out = folder.getChildFile (juce::File::createLegalFileName (method.name.replaceCharacter (' ', '_')) + ".wav");
        Row row { method.name, {}, false };

        if (run (method.command (c, hummyFile, out)))
        {
            const auto output = read (out);
            row.score = scoreOf (c, output);
            // Compares with the file the method was given, header included, so the same samples
            // stored in another format count as changed.
            row.identical = juce::File (out).hasIdenticalContentTo (hummyFile);

            if (pictured)
                picture.panels.push_back (panelOf (method.name, output));
        }

        rows.push_back (row);
    }

    const auto ceiling = humCeilingDb (c);
    judge (c, input, rows, ceiling, verdicts);
    // The steady fit needs the hum's track, so it is left out for a case without hum.
    return tableOf (c, input, rows, ceiling, c.hasHum() ? std::optional (scoreOf (c, steadyFitRemoved (c))) : std::nullopt)
         + spreadOverDraws (c, methods, folder);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 5)
    {
        std::cerr << "usage: mulvo-quality-benchmark MULVO-HOST WORK-FOLDER TABLE.md PICTURE.png [CASE...]\n";
        return 2;
    }

    // Empty means every case runs. Names are compared exactly, upper and lower case included.
    juce::StringArray only;

    for (int i = 5; i < argc; ++i)
        only.add (argv[i]);

    // Lives until main returns, because the picture is drawn through JUCE's graphics at the very
    // end.
    const juce::ScopedJuceInitialiser_GUI juce;
    // The work folder, the table and the picture are resolved against this folder; the path of
    // mulvo-host is passed on as typed.
    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto methods = methodsWith (argv[1]);
    juce::String markdown;
    Verdicts verdicts;
    SpectrumPanels picture;

    for (const auto& c : makeQualityCases())
        if (only.isEmpty() || only.contains (c.name))
            markdown << runCase (c, methods, here.getChildFile (argv[2]), verdicts, picture);

    // Missed targets are listed in the report but do not change the exit code, which stays 0.
    markdown << "\nTargets for `--subtract`: " << (verdicts.checked - verdicts.missed.size()) << " of " << verdicts.checked << " met.";

    for (const auto& missed : verdicts.missed)
        markdown << "\n- not met: " << missed;

    markdown << "\n";
    here.getChildFile (argv[3]).replaceWithText (markdown);

    std::cout << markdown;

    // Empty when the pictured case was not chosen or when no method succeeded on it; an existing
    // picture is then left as it was.
    if (picture.panels.empty())
        return 0;

    // JUCE opens an existing file for appending, so the position is reset and the old content cut
    // off before the new image is written.
    juce::FileOutputStream png (here.getChildFile (argv[4]));
    png.setPosition (0);
    png.truncate();
    juce::PNGImageFormat().writeImageToStream (picture.draw(), png);
    return 0;
}
