/*
 * Synthesises audio as float buffers that a test can gate and mix. The generators turn seconds
 * into a sample count, fill a fresh buffer and return it, and their randomness starts from a given
 * or fixed seed, so no state is carried between calls. The two hums add up phase sample by sample
 * so that their frequency may move, while the bass notes work it out from the time since their own
 * start. keepOnly and mixInto change a buffer in place, so a part that is to switch on and off is
 * gated before it is mixed. Speech alone comes from outside, through a program and a temporary
 * file.
 */
#include "HumScenes.h"

#include "audio/AudioFileReader.h"

namespace zel::host
{
namespace HumScenes
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Rounds instead of truncating, so that a product that lands just under a whole number does not
// lose a sample.
int lengthOf (double sampleRate, double seconds)
{
    return static_cast<int> (std::round (sampleRate * seconds));
}

// Amplitude, not power: -20 dB gives 0.1 and -6 dB about 0.5.
double gain (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace

juce::AudioBuffer<float> pinkNoise (int numChannels, double sampleRate, double seconds, double rmsDb, int seed)
{
    const auto n = lengthOf (sampleRate, seconds);
    juce::AudioBuffer<float> buffer (numChannels, n);
    // One generator serves all the channels in turn, so each channel gets noise of its own and the
    // first one equals the mono result for the same seed and length.
    juce::Random random (seed);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Paul Kellet's pink filter on white noise, then a gentle high-pass at 20 Hz.
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, previousIn = 0, previousOut = 0;
        // Coefficient of a one-pole high-pass, about 0.9974 at 48 kHz. It keeps the slow wander of
        // the pink filter from counting in the energy measured below.
        const auto highPass = std::exp (-twoPi * 20.0 / sampleRate);
        std::vector<double> x (static_cast<size_t> (n));
        double energy = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const auto white = 2.0 * random.nextDouble() - 1.0;
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            const auto pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
            // Set after pink is summed, because this term is the white sample of one step earlier.
            b6 = white * 0.115926;

            const auto out = highPass * (previousOut + pink - previousIn);
            previousIn = pink;
            previousOut = out;
            x[static_cast<size_t> (i)] = out;
            energy += out * out;
        }

        // The level can only be known once the whole channel is made, hence the two passes. Each
        // channel is scaled by its own energy, so each meets rmsDb by itself.
        const auto scale = gain (rmsDb) / std::sqrt (energy / n);

        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, static_cast<float> (x[static_cast<size_t> (i)] * scale));
    }

    return buffer;
}

// The offset 0.7 * k shifts all harmonics by the same time, so the waveform is that of aligned
// sines begun 0.7 rad into the cycle.
juce::AudioBuffer<float> hum (int numChannels, double sampleRate, double seconds, double fundamentalDb,
                              const std::function<double (double)>& hzAtSeconds)
{
    const auto n = lengthOf (sampleRate, seconds);
    juce::AudioBuffer<float> buffer (numChannels, n);
    double phase = 0.0;

    for (int i = 0; i < n; ++i)
    {
        double x = 0.0;

        for (int k = 1; k <= 8; ++k)
            x += gain (fundamentalDb + harmonicLevels[k - 1]) * std::sin (k * phase + 0.7 * k);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, i, static_cast<float> (x));

        // Adding the current frequency's step keeps the wave continuous when hzAtSeconds drifts;
        // computing the phase as frequency times time would not. Wrapping at a full turn is
        // inaudible because every harmonic multiplies the phase by a whole number.
        phase = std::fmod (phase + twoPi * hzAtSeconds (i / sampleRate) / sampleRate, twoPi);
    }

    return buffer;
}

// The offset grows with k squared, so unlike in hum the harmonics do not line up at one moment.
// With a fundamental of -30 dB and a slope of 3 dB, harmonics 2, 3 and 4 lie at -37, -36 and -43
// dB. Nothing caps the frequencies here: harmonics times the highest hum frequency must stay under
// half the sample rate, or the top ones alias.
juce::AudioBuffer<float> slopedHum (int numChannels, double sampleRate, double seconds, double fundamentalDb, int harmonics,
                                    double slopeDb, const std::function<double (double)>& hzAtSeconds)
{
    const auto n = lengthOf (sampleRate, seconds);
    juce::AudioBuffer<float> buffer (numChannels, n);
    double phase = 0.0;

    for (int i = 0; i < n; ++i)
    {
        double x = 0.0;

        for (int k = 1; k <= harmonics; ++k)
            x += gain (fundamentalDb - slopeDb * (k - 1) - (k % 2 == 0 ? 4.0 : 0.0)) * std::sin (k * phase + 0.9 * k * k);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, i, static_cast<float> (x));

        phase = std::fmod (phase + twoPi * hzAtSeconds (i / sampleRate) / sampleRate, twoPi);
    }

    return buffer;
}

juce::AudioBuffer<float> bassLine (int numChannels, double sampleRate, double seconds, double peakDb, int seed,
                                   const std::vector<double>& chosenNotes)
{
    const auto notes = chosenNotes.empty() ? std::vector<double> { 49.0, 55.0, 58.3, 98.0, 41.2, 61.7, 73.4, 82.4, 110.0, 65.4 }
                                           : chosenNotes;
    const auto n = lengthOf (sampleRate, seconds);
    juce::AudioBuffer<float> buffer (numChannels, n);
    // A new AudioBuffer is not zeroed, and the notes are added to what it holds.
    buffer.clear();
    juce::Random random (seed);

    for (int start = 0; start < n;)
    {
        // The four draws for a note happen in a fixed order, so adding, removing or moving one
        // changes every scene made from a given seed. A length of at least 0.2 s also keeps the
        // outer loop advancing.
        const auto length = lengthOf (sampleRate, 0.2 + 1.8 * random.nextDouble());
        const auto hz = notes[static_cast<size_t> (random.nextInt (static_cast<int> (notes.size())))];
        const auto decay = 0.3 + 1.2 * random.nextDouble();
        const auto startPhase = twoPi * random.nextDouble();

        for (int i = 0; i < length && start + i < n; ++i)
        {
            const auto t = i / sampleRate;
            const auto envelope = std::min (t / 0.01, 1.0) * std::exp (-t / decay);
            double x = 0.0;

            // Harmonics from 0.45 of the sample rate up are left out so that high notes do not
            // alias. With weights of 1/k the sum stays below 1.86, so the factor 0.5 under it
            // keeps a note within peakDb.
            for (int k = 1; k <= 10 && k * hz < 0.45 * sampleRate; ++k)
                x += std::sin (twoPi * k * hz * t + k * startPhase) / k;

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.addSample (ch, start + i, static_cast<float> (gain (peakDb) * 0.5 * envelope * x));
        }

        start += length;
    }

    return buffer;
}

juce::AudioBuffer<float> pluckedBassOnHarmonics (double sampleRate, double seconds, std::vector<double>& onsets)
{
    static const double notes[] = { 50.0, 100.0, 75.0, 150.0, 50.0, 112.5, 100.0, 66.7 };
    auto buffer = pluckedBassBed (sampleRate, seconds);
    const auto n = buffer.getNumSamples();

    // A note starts only if more than a second remains: 12 s gives nine, the last at 10.5 s. Notes
    // sound for 1.2 s of their 1.25 s, so they do not overlap.
    for (int note = 0; note * 1.25 + 0.5 < seconds - 1.0; ++note)
    {
        const auto start = 0.5 + note * 1.25;
        const auto hz = notes[note % 8];
        onsets.push_back (start);

        for (int i = 0; i < static_cast<int> (1.2 * sampleRate) && static_cast<int> (start * sampleRate) + i < n; ++i)
        {
            const auto t = i / sampleRate;
            const auto envelope = std::min (t / 0.005, 1.0) * std::exp (-t / 0.5);
            double x = 0.0;

            for (int k = 1; k <= 6; ++k)
                x += std::sin (twoPi * k * hz * t + 0.3 * note * k) / (k * k);

            buffer.addSample (0, static_cast<int> (start * sampleRate) + i, static_cast<float> (gain (-10.0) * envelope * x));
        }
    }

    return buffer;
}

// Level and seed are fixed, and pluckedBassOnHarmonics starts from this same call, so for equal
// arguments subtracting this bed leaves just the notes.
juce::AudioBuffer<float> pluckedBassBed (double sampleRate, double seconds)
{
    return pinkNoise (1, sampleRate, seconds, -32.0, 7);
}

// sampleRate is written only on success; on failure it keeps the caller's value and the returned
// buffer has no channels.
juce::AudioBuffer<float> speech (double& sampleRate)
{
    const auto file = juce::File::createTempFile (".wav");
    juce::ChildProcess espeak;
    const juce::StringArray command { "espeak-ng", "-w", file.getFullPathName(),
                                      "Mains hum is the steady tone that ground loops and power supplies leave in "
                                      "recordings. People often do not hear it until it is gone, and then they "
                                      "wonder how they ever worked with it." };

    if (! espeak.start (command) || ! espeak.waitForProcessToFinish (30000) || espeak.getExitCode() != 0
        || ! file.existsAsFile())
        return {};

    AudioFileReader reader (file);
    sampleRate = reader.getFacts().sampleRate;
    juce::AudioBuffer<float> buffer (1, static_cast<int> (reader.getFacts().numFrames));
    reader.readNext (buffer, buffer.getNumSamples());
    file.deleteFile();
    return buffer;
}

void keepOnly (juce::AudioBuffer<float>& audio, double sampleRate, const std::vector<std::pair<double, double>>& stretches)
{
    const auto fade = 0.01;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        double gate = 0.0;

        for (const auto& [start, end] : stretches)
            gate = std::max (gate, juce::jlimit (0.0, 1.0, std::min (t - start, end - t) / fade));

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.setSample (ch, i, static_cast<float> (audio.getSample (ch, i) * gate));
    }
}

// Channels of b are reused in turn, so a mono b lands on both sides of a stereo a. b needs at
// least one channel, since the modulo divides by that count; an empty result from speech has to be
// caught first.
void mixInto (juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        a.addFrom (ch, 0, b, ch % b.getNumChannels(), 0, juce::jmin (a.getNumSamples(), b.getNumSamples()));
}
} // namespace HumScenes
} // namespace zel::host
