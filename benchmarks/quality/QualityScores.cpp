/*
 * Measures how close a cleaned signal comes to the clean recording: hum left, overall error,
 * change between the harmonics and error after onsets. scoreOf takes the difference of the two
 * once and hands it to coherentHumPower and onsetError, while the band measure goes through
 * spectrumOf, which also supplies the benchmark's picture. humCeilingDb stands apart and works
 * from the case alone. Most results are ratios of two values measured in the same way, so constant
 * factors cancel; humCeilingDb compares different measures and has to undo the scale of
 * coherentHumPower first.
 */
#include "QualityScores.h"

#include "analysis/Fft.h"

#include <complex>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr int spectrumSize = 65536;
// Hertz. besideHarmonic is kept clear on both sides of each harmonic, so that what a method does
// to the hum and right beside it does not count as a change of the music.
constexpr double bandLow = 20.0, bandHigh = 1000.0, besideHarmonic = 4.0;
constexpr double humWindowSeconds = 4.0;

// A negative end means the end of the buffer. The sum runs over all channels and is not divided by
// the length.
double sumOfSquares (const juce::AudioBuffer<float>& a, int from = 0, int to = -1)
{
    double sum = 0.0;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < (to < 0 ? a.getNumSamples() : to); ++i)
            sum += juce::square (static_cast<double> (a.getSample (ch, i)));

    return sum;
}

// a sets the size of the result, so b needs at least as many channels and samples.
juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> d (a);

    for (int ch = 0; ch < d.getNumChannels(); ++ch)
        d.addFrom (ch, 0, b, ch, 0, d.getNumSamples(), -1.0f);

    return d;
}

/** The power of the signal that keeps in phase with the hum's harmonics, over four-second
    Hann windows: what a listener hears as hum. The windows are long enough that the music a
    notch takes a few hertz beside a harmonic does not count as hum left. */
double coherentHumPower (const QualityCase& c, const juce::AudioBuffer<float>& signal)
{
    // 192000 samples at 48 kHz, so a 20-second case has five windows per channel. They do not
    // overlap.
    const auto window = static_cast<int> (humWindowSeconds * c.sampleRate);
    double total = 0.0;

    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
    {
        std::vector<std::complex<double>> sums (static_cast<size_t> (c.numHarmonics));
        double phase = 0.0;

        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            const auto along = (i % window + 0.5) / window;
            const auto w = 0.5 - 0.5 * std::cos (twoPi * along);

            // Turning by the fundamental's phase once more for each harmonic gives the factor for
            // k times that phase, with a single polar call per sample.
            const auto step = std::polar (1.0, -phase);
            auto rotor = step;

            for (int k = 1; k <= c.numHarmonics; ++k, rotor *= step)
                sums[static_cast<size_t> (k - 1)] += w * signal.getSample (ch, i) * rotor;

            // Follows the hum's own track, so a drifting hum stays in phase with the sum as a
            // steady one does. The wrap keeps the phase small and its precision constant.
            phase = std::fmod (phase + twoPi * c.hzAt (i / c.sampleRate) / c.sampleRate, twoPi);

            // Also closes a last window that is not full. A Hann window averages one half and a
            // real tone puts half its amplitude at its positive frequency, so a tone of amplitude
            // A sums to A * window / 4. The factor turns that back into A, and the norm adds its
            // square, twice the tone's power.
            if (i % window == window - 1 || i == signal.getNumSamples() - 1)
                for (auto& s : sums)
                    total += std::norm (s * (4.0 / window)), s = {};
        }
    }

    return total;
}

/** The bed's power density (per hertz, one-sided) along harmonic k of the hum: Welch's average
    over one-second Hann segments, each measured at k times the fundamental at its middle and at
    four frequencies either side half a hertz apart, over which the noise is smooth. */
double bedDensityAlong (const QualityCase& c, int k)
{
    const auto length = static_cast<int> (c.sampleRate);
    double sum = 0.0;
    int count = 0;

    for (int ch = 0; ch < c.bed.getNumChannels(); ++ch)
        for (int start = 0; start + length <= c.bed.getNumSamples(); start += length / 2)
            for (int offset = -4; offset <= 4; ++offset)
            {
                // The offsets reach 2 Hz to either side. The track is frozen at the middle of the
                // segment: for 49 Hz rising by 0.1 Hz/s, the first segment measures the eighth
                // harmonic around 8 * 49.05 = 392.4 Hz.
                const auto hz = k * c.hzAt ((start + 0.5 * length) / c.sampleRate) + 0.5 * offset;
                const auto step = std::polar (1.0, -twoPi * hz / c.sampleRate);
                std::complex<double> rotor (1.0), sumAlong;
                double windowEnergy = 0.0;

                for (int i = 0; i < length; ++i, rotor *= step)
                {
                    const auto w = 0.5 - 0.5 * std::cos (twoPi * (i + 0.5) / length);
                    windowEnergy += w * w;
                    sumAlong += w * static_cast<double> (c.bed.getSample (ch, start + i)) * rotor;
                }

                // Dividing by the window's energy and the rate makes this a density that does not
                // depend on the segment length; the 2 adds the negative frequencies.
                sum += 2.0 * std::norm (sumAlong) / (windowEnergy * c.sampleRate);
                ++count;
            }

    return count > 0 ? sum / count : 0.0;
}

double bandPowerAwayFromHarmonics (const QualityCase& c, const juce::AudioBuffer<float>& signal)
{
    const auto spectrum = spectrumOf (signal, spectrumSize);
    double lowest = 1.0e9, highest = 0.0;

    // Finds the range the fundamental covers. Without hum the loop ends before hzAt is called, and
    // no harmonic is cut out of the band below.
    for (double t = 0.0; c.hasHum() && t <= signal.getNumSamples() / c.sampleRate; t += 0.1)
        lowest = std::min (lowest, c.hzAt (t)), highest = std::max (highest, c.hzAt (t));

    double power = 0.0;

    for (size_t b = 0; b < spectrum.size(); ++b)
    {
        const auto hz = b * c.sampleRate / spectrumSize;
        auto away = hz >= bandLow && hz <= bandHigh;

        // A drifting harmonic blocks its whole path: a fundamental between 49 and 51 Hz shuts out
        // 45 to 55 Hz, and its eighth harmonic 388 to 412 Hz.
        for (int k = 1; k <= c.numHarmonics; ++k)
            away = away && (hz < k * lowest - besideHarmonic || hz > k * highest + besideHarmonic);

        if (away)
            power += std::pow (10.0, spectrum[b] / 10.0);
    }

    return power;
}

std::optional<double> onsetError (const QualityCase& c, const juce::AudioBuffer<float>& error)
{
    if (c.onsets.empty())
        return {};

    double errorSum = 0.0, cleanSum = 0.0;

    for (auto onset : c.onsets)
    {
        // The 0.3 seconds after each onset, cut at the end of the signal. The sums are taken over
        // all onsets before dividing, so loud hits weigh more than quiet ones.
        const auto from = static_cast<int> (onset * c.sampleRate);
        const auto to = juce::jmin (error.getNumSamples(), from + static_cast<int> (0.3 * c.sampleRate));
        errorSum += sumOfSquares (error, from, to);
        cleanSum += sumOfSquares (c.clean, from, to);
    }

    return 10.0 * std::log10 (errorSum / cleanSum);
}
} // namespace

// Averages half-overlapping Hann frames over all channels into decibels per bin, from 0 Hz up to
// just below half the rate. Samples that do not fill a last frame are left out, and a signal
// shorter than one frame gives -300 dB everywhere.
std::vector<double> spectrumOf (const juce::AudioBuffer<float>& signal, int fftSize)
{
    const zel::host::Fft fft (fftSize);
    std::vector<double> power (static_cast<size_t> (fftSize / 2));
    std::vector<std::complex<float>> frame (static_cast<size_t> (fftSize));
    int frames = 0;

    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        for (int start = 0; start + fftSize <= signal.getNumSamples(); start += fftSize / 2, ++frames)
        {
            for (int i = 0; i < fftSize; ++i)
                frame[static_cast<size_t> (i)] = static_cast<float> ((0.5 - 0.5 * std::cos (twoPi * (i + 0.5) / fftSize))
                                                                     * signal.getSample (ch, start + i));

            fft.forward (frame);

            // Makes up for the Hann window and for keeping only half of the bins, so that the bins
            // of a frame add up to about its mean square whatever the FFT size.
            for (size_t b = 0; b < power.size(); ++b)
                power[b] += std::norm (std::complex<double> (frame[b])) * 16.0 / (3.0 * fftSize * fftSize);
        }

    for (auto& p : power)
        p = 10.0 * std::log10 (std::max (p / juce::jmax (1, frames), 1.0e-30));

    return power;
}

QualityScore scoreOf (const QualityCase& c, const juce::AudioBuffer<float>& cleaned)
{
    QualityScore score;
    const auto error = difference (cleaned, c.clean);

    // The error holds whatever hum is left, so the untouched mix scores about 0 dB and hum left at
    // a tenth of its amplitude 20 dB. The floor keeps an error without any hum from dividing by 0.
    if (c.hasHum())
        score.humReductionDb = 10.0 * std::log10 (coherentHumPower (c, c.hum) / std::max (coherentHumPower (c, error), 1.0e-30));

    // Scale-invariant: the clean recording scaled to fit the output best.
    double dot = 0.0;

    for (int ch = 0; ch < cleaned.getNumChannels(); ++ch)
        for (int i = 0; i < cleaned.getNumSamples(); ++i)
            dot += static_cast<double> (cleaned.getSample (ch, i)) * c.clean.getSample (ch, i);

    // The least-squares gain from the clean recording to the output. An output that is only
    // quieter, say half as loud, gets alpha 0.5 and loses nothing by it.
    const auto alpha = dot / sumOfSquares (c.clean);
    juce::AudioBuffer<float> target (c.clean);
    target.applyGain (static_cast<float> (alpha));
    score.siSdrDb = 10.0 * std::log10 (sumOfSquares (target) / sumOfSquares (difference (cleaned, target)));

    // Compared with the hummy mix, which is what the method was given, so an output equal to its
    // input scores 0 dB.
    score.bandChangeDb = 10.0 * std::log10 (bandPowerAwayFromHarmonics (c, cleaned) / bandPowerAwayFromHarmonics (c, c.hummy()));
    score.onsetErrorDb = onsetError (c, error);
    return score;
}

std::optional<double> humCeilingDb (const QualityCase& c)
{
    if (! c.hasHum() || c.bed.getNumSamples() == 0)
        return {};

    const auto seconds = c.bed.getNumSamples() / c.sampleRate;
    double missed = 0.0; // the power each harmonic's best estimate is off by, summed

    // The error power left in a steady harmonic of known frequency is the noise density there
    // divided by the duration, so a recording twice as long raises the ceiling by 3 dB.
    for (int k = 1; k <= c.numHarmonics; ++k)
        missed += bedDensityAlong (c, k) / seconds;

    // coherentHumPower counts a steady tone of power P as 2 P in every window of every channel.
    const auto windows = c.hum.getNumSamples() / (humWindowSeconds * c.sampleRate);
    // Back to the power of the hum in one channel, the unit of missed. For 20 seconds in mono that
    // is five windows, so the sum is divided by 10.
    const auto humPower = coherentHumPower (c, c.hum) / (2.0 * windows * c.hum.getNumChannels());
    return 10.0 * std::log10 (humPower / missed);
}
