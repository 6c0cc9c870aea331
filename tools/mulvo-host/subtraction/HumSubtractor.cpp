/*
 * Rebuilds the modelled hum a block at a time, takes it out of the samples in place and measures
 * what remains. For each block the rotors move on, the pair of windows around it gives every
 * harmonic's complex amplitude at the block's two ends, and the harmonics are summed with their
 * amplitudes running straight between those ends. Position, rotors, turn phasors and end
 * amplitudes carry over from one block to the next, so the signal must come in order and without
 * gaps.
 */
#include "subtraction/HumSubtractor.h"

#include "base/Vectors.h"

#include <algorithm>
#include <cmath>

namespace zel::host
{
// The sizes come from the member `model`, since `hum` has been moved from by then; this needs
// `model` declared before them.
HumSubtractor::HumSubtractor (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                              HumModel hum, juce::int64 numFrames)
    : rotors (sampleRate, std::move (hzAtSeconds), harmonics), model (std::move (hum)),
      numChannels (model.amplitudes.numChannels), numHarmonics (model.amplitudes.numHarmonics), hop (model.amplitudes.hop),
      startRe (static_cast<size_t> (numChannels * numHarmonics)), startIm (startRe.size()), endRe (startRe.size()), endIm (startRe.size()),
      leftRe (startRe.size()), leftIm (startRe.size()),
      left (numChannels, numHarmonics, numFrames)
{
    // With whole blocks to a hop, the pair of windows can change only at a block's start, so one
    // pair serves the whole block.
    jassert (hop % HarmonicRotors::blockLength == 0);
}

void HumSubtractor::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int offset = 0; offset < numSamples; offset += HarmonicRotors::blockLength)
        subtractBlock (buffer, offset, juce::jmin (HarmonicRotors::blockLength, numSamples - offset));
}

void HumSubtractor::startWindowPair (int first)
{
    // The turn phasors are computed afresh at each window boundary and stepped within it.
    pairFirst = first;

    for (int side = 0; side < 2; ++side)
    {
        // Past the last window both sides use that window, so its model holds to the end of the
        // signal.
        const auto w = juce::jmin (first + side, model.turns.numWindows - 1);
        turned[side].resize (static_cast<size_t> (numHarmonics));
        turnStep[side].resize (static_cast<size_t> (numHarmonics));

        for (int k = 0; k < numHarmonics; ++k)
        {
            const auto perSample = model.turns.at (w, 0, k) / hop;
            // Each turn counts from its own window's centre. With 0.2 radians per hop, the earlier
            // window starts the pair at 0, the later one at -0.2, reaching 0 at its own centre a
            // hop on.
            turned[side][static_cast<size_t> (k)] = std::polar (1.0, perSample * static_cast<double> (static_cast<juce::int64> (first) * hop - static_cast<juce::int64> (w) * hop));
            turnStep[side][static_cast<size_t> (k)] = std::polar (1.0, perSample * HarmonicRotors::blockLength);
        }
    }
}

// `turned` must already stand at `sample`: this reads the phasors but does not move them.
void HumSubtractor::amplitudesAt (juce::int64 sample, std::vector<double>& re, std::vector<double>& im) const
{
    // The two windows' models at this sample, each weighted by its Hann half.
    const auto along = static_cast<double> (sample - static_cast<juce::int64> (pairFirst) * hop) / hop;
    // A quarter of the way along, rise squared is about 0.146, so the windows count 0.854 and
    // 0.146.
    const auto rise = std::sin (0.5 * juce::MathConstants<double>::pi * along);
    const double shares[2] = { 1.0 - rise * rise, rise * rise };
    const auto lastWindow = model.amplitudes.numWindows - 1;

    for (int ch = 0; ch < numChannels; ++ch)
        for (int k = 0; k < numHarmonics; ++k)
        {
            std::complex<double> a;

            for (int side = 0; side < 2; ++side)
                a += shares[side] * model.amplitudes.at (juce::jmin (pairFirst + side, lastWindow), ch, k) * turned[side][static_cast<size_t> (k)];

            re[static_cast<size_t> (ch * numHarmonics + k)] = a.real();
            im[static_cast<size_t> (ch * numHarmonics + k)] = a.imag();
        }
}

void HumSubtractor::subtractBlock (juce::AudioBuffer<float>& buffer, int offset, int length)
{
    rotors.next();
    const auto first = static_cast<int> (position / hop);

    // The amplitudes at the block's two ends, and a straight line between them. A block starts
    // where the last one ended, with the same turn phasors, unless it starts a pair of windows.
    if (first != pairFirst)
    {
        startWindowPair (first);
        amplitudesAt (position, startRe, startIm);
    }
    else
    {
        // The old end amplitudes become the start; what lands in the end arrays is stale and is
        // overwritten below.
        std::swap (startRe, endRe);
        std::swap (startIm, endIm);
    }

    // The phasors move on only after the start amplitudes are taken and before the end ones are.
    for (int side = 0; side < 2; ++side)
        for (auto& t : turned[side])
            t *= turnStep[side][static_cast<size_t> (&t - turned[side].data())];

    amplitudesAt (position + HarmonicRotors::blockLength, endRe, endIm);
    constexpr int blockLength = HarmonicRotors::blockLength;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch, offset);
        const auto base = static_cast<size_t> (ch * numHarmonics);
        double hum[blockLength] = {};

        for (int k = 0; k < numHarmonics; ++k)
        {
            const auto i = base + static_cast<size_t> (k);
            const auto aRe = startRe[i], aIm = startIm[i];
            // The slope spans a whole block even when fewer samples remain, since the end
            // amplitudes lie a whole block on.
            const auto stepRe = (endRe[i] - startRe[i]) / blockLength, stepIm = (endIm[i] - startIm[i]) / blockLength;
            const auto* re = rotors.realOf (k);
            const auto* im = rotors.imagOf (k);
            TwoDoubles along = { 0.0, 1.0 };

            // Two samples at a time (the compiler left this loop one at a time).
            for (int n = 0; n < blockLength; n += 2, along += 2.0)
            {
                const auto phasorRe = loadVector<TwoDoubles> (re + n), phasorIm = loadVector<TwoDoubles> (im + n);
                // The real part of amplitude times phasor, for samples n and n + 1.
                storeVector (hum + n, loadVector<TwoDoubles> (hum + n) + ((aRe + along * stepRe) * phasorRe - (aIm + along * stepIm) * phasorIm));
            }
        }

        for (int n = 0; n < length; ++n)
            samples[n] = static_cast<float> (static_cast<double> (samples[n]) - hum[n]);

        // Must follow the subtraction, as it reads the same samples.
        measureLeft (samples, ch, length);
    }

    left.addBlock (position, length, leftRe, leftIm);
    position += length;
}

void HumSubtractor::measureLeft (const float* samples, int ch, int length)
{
    // What is left, turned back along the phase: the table's "after".
    const auto base = static_cast<size_t> (ch * numHarmonics);
    auto* leftReal = leftRe.data() + base;
    auto* leftImag = leftIm.data() + base;
    std::fill (leftReal, leftReal + numHarmonics, 0.0);
    std::fill (leftImag, leftImag + numHarmonics, 0.0);

    rotors.addTurnedBack (samples, length, leftReal, leftImag);
}
} // namespace zel::host
