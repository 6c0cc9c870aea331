#include "jobs/SubtractionPass.h"

#include "base/Interruption.h"
#include "subtraction/HarmonicWindowFit.h"
#include "subtraction/SmoothTrack.h"
#include "subtraction/SteadyHum.h"

#include <algorithm>

namespace zel::host
{
namespace
{
constexpr int highestHarmonic = 20;
constexpr double highestShareOfRate = 0.45;
// Half a window: a window of half a second still resolves harmonics 50 Hz apart, and is short
// enough to fall between the notes, words and beats that sound on a harmonic, so that the
// steadiness test (SteadyHum) finds the moments where the hum is alone.
constexpr double hopSeconds = 0.25;
// Analysis gives a point about every 1.4 s, each a few thousandths of a hertz off: a parabola
// through those within sixteen seconds either side (about two dozen) draws the track the
// windows are measured along. What it misses the hum's own turn corrects (TrackCorrection,
// LocalTurn), which follows a smooth track better than a wavy one: eight seconds left the
// buzz's harmonics 4 dB less removed, four seconds 12 dB less at its 20th.
constexpr double trackReachSeconds = 16.0;

// Analysis places the edges of the stretches with hum to within about one of its hops (1.4 s);
// the model reaches that far beyond them, and is nothing further out.
constexpr double segmentEdgeSeconds = 1.5;

bool nearHum (const HumAnalysis& analysis, double seconds)
{
    return std::any_of (analysis.segments.begin(), analysis.segments.end(), [seconds] (const HumSegment& s) {
        return seconds >= s.start - segmentEdgeSeconds && seconds < s.end + segmentEdgeSeconds;
    });
}

/** The highest frequency the windows measure: the top harmonic wherever the fundamental goes,
    with room for the smoothed track to reach a little beyond analysis's points. */
double highestHzOf (const std::vector<int>& harmonics, const HumAnalysis& analysis)
{
    constexpr double room = 1.01;
    return harmonics.empty() ? 0.0 : harmonics.back() * juce::jmax (analysis.highest, analysis.fundamental) * room;
}

/** A quarter second, to the nearest whole number of the fit's blocks at its lowered rate. */
int hopFor (double sampleRate, int decimation)
{
    const auto unit = HarmonicRotors::blockLength * decimation;
    return juce::jmax (1, juce::roundToInt (hopSeconds * sampleRate / unit)) * unit;
}
} // namespace

std::vector<int> SubtractionPass::harmonicsToTake (const HumAnalysis& analysis, double sampleRate)
{
    const auto highestHz = juce::jmax (analysis.highest, analysis.fundamental);
    std::vector<int> taken;

    for (int k = 1; k <= highestHarmonic && k * highestHz < highestShareOfRate * sampleRate; ++k)
        taken.push_back (k);

    return taken;
}

std::vector<double> SubtractionPass::clarityOf (const std::vector<int>& harmonics, const HumAnalysis& analysis)
{
    std::vector<double> clarity;

    for (auto k : harmonics)
    {
        const auto finding = std::find_if (analysis.harmonics.begin(), analysis.harmonics.end(),
                                           [k] (const HarmonicFinding& h) { return h.number == k; });
        // Not capped, so the weights follow how precisely each harmonic shows the turns: in a file
        // of hum alone, the harmonics it lacks hold only the file's rounding, as steady as the hum
        // and as clear of a floor just as low. Capped at 40 dB, those outweighed a fundamental
        // 80 dB clear and steered the fit (a 24-bit file of hum alone lost 4 dB of it, not 82).
        // Only kept finite: over a floor of exact zeros the prominence is infinite.
        constexpr double clearest = 300.0;
        const auto prominence = finding != analysis.harmonics.end() ? juce::jlimit (0.0, clearest, finding->prominenceDb) : 0.0;
        clarity.push_back (std::pow (10.0, prominence / 10.0) - 1.0);
    }

    return clarity;
}

std::vector<bool> SubtractionPass::foundAmong (const std::vector<int>& harmonics, const HumAnalysis& analysis)
{
    const auto present = analysis.presentHarmonics();
    std::vector<bool> found;

    for (auto k : harmonics)
        found.push_back (std::find (present.begin(), present.end(), k) != present.end());

    return found;
}

SubtractionPass::SubtractionPass (AudioFileReader& reader, const HumAnalysis& analysis,
                                  const std::function<void (double)>& progress)
    : path (withSmoothTrack (analysis, trackReachSeconds)), harmonics (harmonicsToTake (analysis, reader.getFacts().sampleRate))
{
    const auto& facts = reader.getFacts();
    const auto hzAt = [this] (double t) { return path.hzAt (t); };
    const auto highestHz = highestHzOf (harmonics, analysis);
    const auto hop = hopFor (facts.sampleRate, HarmonicWindowFit::decimationFor (facts.sampleRate, highestHz));
    HarmonicWindowFit fit (facts.sampleRate, hzAt, harmonics, facts.numChannels, hop, facts.numFrames, highestHz);
    juce::AudioBuffer<float> buffer (facts.numChannels, chunkLength());

    for (juce::int64 position = 0; position < facts.numFrames; position += chunkLength())
    {
        Interruption::throwIfRequested();
        const auto length = static_cast<int> (juce::jmin<juce::int64> (chunkLength(), facts.numFrames - position));
        reader.readNext (buffer, length);
        fit.add (buffer, length);

        if (progress)
            progress (static_cast<double> (position + length) / static_cast<double> (facts.numFrames));
    }

    // Only the harmonics the model takes are subtracted, and shown.
    const auto model = SteadyHum::of (fit.finish(), harmonics, foundAmong (harmonics, analysis), clarityOf (harmonics, analysis));
    const auto taken = SteadyHum::taken (model);
    const auto allBefore = fit.levelsInDecibels();
    const auto looked = harmonics;
    harmonics.clear();

    for (auto i : taken)
    {
        harmonics.push_back (looked[static_cast<size_t> (i)]);
        levelsBefore.push_back (allBefore[static_cast<size_t> (i)]);
        where.frequencies.push_back (harmonics.back() * analysis.fundamental);
    }

    auto takenModel = SteadyHum::only (model, taken);
    keepOnlyWhereHum (takenModel, analysis, facts.sampleRate);
    subtractor = std::make_unique<HumSubtractor> (facts.sampleRate, hzAt, harmonics, std::move (takenModel), facts.numFrames);
    where.harmonics = harmonics;
    where.path = hzAt;
    where.length = facts.numFrames;
}

void SubtractionPass::keepOnlyWhereHum (HumModel& model, const HumAnalysis& analysis, double sampleRate)
{
    auto& amplitudes = model.amplitudes;

    for (int window = 0; window < amplitudes.numWindows; ++window)
    {
        if (nearHum (analysis, window * amplitudes.hop / sampleRate))
            continue;

        for (int channel = 0; channel < amplitudes.numChannels; ++channel)
            for (int harmonic = 0; harmonic < amplitudes.numHarmonics; ++harmonic)
                amplitudes.at (window, channel, harmonic) = {};
    }
}

void SubtractionPass::process (juce::AudioBuffer<float>& buffer, int numSamples, juce::int64)
{
    subtractor->process (buffer, numSamples);
}

std::vector<HumRow> SubtractionPass::ownRows() const
{
    const auto levelsAfter = subtractor->levelsLeftInDecibels();
    std::vector<HumRow> rows;

    for (size_t i = 0; i < harmonics.size(); ++i)
        rows.push_back ({ harmonics[i], where.frequencies[i], levelsBefore[i], levelsAfter[i] });

    return rows;
}
} // namespace zel::host
