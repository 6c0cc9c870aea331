#include "subtraction/HarmonicWindowFit.h"

#include "base/ComplexProduct.h"
#include "subtraction/Neighbourhood.h"

#include <array>
#include <cmath>

namespace zel::host
{
namespace
{
// How far around a block its moment's loudness is measured: a drum hit or a syllable's onset,
// and not so far that the weights turn the window's smooth shape into a ragged one.
constexpr double loudnessReachSeconds = 0.15;
// Room between the highest harmonic and where the lowered rate would fold content onto it, for
// the low-pass to fall 80 dB: about 160 taps at 48 kHz.
constexpr double transitionHz = 1500.0;
// Lowered samples kept before the measured ones are dropped from the front.
constexpr size_t keptBeforeDropping = 65536;

int numWindowsFor (juce::int64 numFrames, int hop)
{
    // Window w covers samples (w - 1) x hop to (w + 1) x hop; the last one reaches past the end.
    return static_cast<int> (numFrames / hop) + 2;
}
} // namespace

int HarmonicWindowFit::decimationFor (double sampleRate, double highestHz)
{
    return juce::jmax (1, static_cast<int> (std::floor (sampleRate / (2.0 * highestHz + transitionHz))));
}

HarmonicWindowFit::HarmonicWindowFit (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                                      int channels, int hopLength, juce::int64 numFrames, double highestHz)
    : factor (decimationFor (sampleRate, highestHz)), lowered (static_cast<size_t> (channels)),
      loweredLength ((numFrames + factor - 1) / factor),
      rotors (sampleRate / factor, std::move (hzAtSeconds), harmonics), numChannels (channels),
      numHarmonics (static_cast<int> (harmonics.size())), hop (hopLength / factor),
      weights (static_cast<size_t> (numWindowsFor (numFrames, hopLength))),
      blockReal (static_cast<size_t> (channels * numHarmonics)), blockImag (blockReal.size()), laterReal (blockReal.size()),
      laterImag (blockReal.size()), risingPart (static_cast<size_t> (HarmonicRotors::blockLength)),
      levels (channels, numHarmonics, loweredLength),
      aroundBlocks (juce::jmax (1, juce::roundToInt (loudnessReachSeconds * sampleRate / (HarmonicRotors::blockLength * factor)))),
      waiting (static_cast<size_t> (2 * aroundBlocks + 2))
{
    jassert (hopLength % (HarmonicRotors::blockLength * factor) == 0);
    spans.assign (weights.size(), 0.0);

    for (auto& block : waiting)
    {
        block.real.resize (blockReal.size());
        block.imag.resize (blockReal.size());
        block.laterReal.resize (blockReal.size());
        block.laterImag.resize (blockReal.size());
    }

    sums.hop = hopLength;
    sums.resize (numWindowsFor (numFrames, hopLength), numChannels, numHarmonics);

    // Half the low-pass of silence first, so that each lowered sample is centred on an input one:
    // lowered sample m sits at input sample m x factor.
    for (int ch = 0; ch < channels; ++ch)
    {
        decimators.emplace_back (sampleRate, factor, highestHz);
        const std::vector<float> silence (static_cast<size_t> ((decimators.back().getLength() - 1) / 2));
        decimators.back().push (silence.data(), static_cast<int> (silence.size()), lowered[static_cast<size_t> (ch)]);
    }
}

void HarmonicWindowFit::add (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
        decimators[static_cast<size_t> (ch)].push (buffer.getReadPointer (ch), numSamples, lowered[static_cast<size_t> (ch)]);

    // The loudness of each block's stretch of the input, as it came.
    const auto blockInput = HarmonicRotors::blockLength * factor;

    for (int n = 0; n < numSamples; ++n)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            powerInBlock += juce::square (static_cast<double> (buffer.getSample (ch, n)));

        if (++samplesInBlock == blockInput)
        {
            blockPowers.push_back (powerInBlock / samplesInBlock);
            powerInBlock = 0.0;
            samplesInBlock = 0;
        }
    }

    measureLowered();
}

void HarmonicWindowFit::measureLowered()
{
    // A block is measured once its lowered samples are all there and its loudness is known.
    for (;;)
    {
        const auto length = static_cast<int> (juce::jmin<juce::int64> (HarmonicRotors::blockLength, loweredLength - loweredPosition));

        if (length <= 0 || blockPowers.empty() || lowered.front().size() < loweredUsed + static_cast<size_t> (length))
            break;

        const auto power = blockPowers.front();
        blockPowers.pop_front();
        measureBlock (length, power);
    }

    if (loweredUsed > keptBeforeDropping)
    {
        for (auto& channel : lowered)
            channel.erase (channel.begin(), channel.begin() + static_cast<std::ptrdiff_t> (loweredUsed));

        loweredUsed = 0;
    }
}

void HarmonicWindowFit::measureBlock (int length, double power)
{
    rotors.next();
    std::fill (blockReal.begin(), blockReal.end(), 0.0);
    std::fill (blockImag.begin(), blockImag.end(), 0.0);
    std::fill (laterReal.begin(), laterReal.end(), 0.0);
    std::fill (laterImag.begin(), laterImag.end(), 0.0);

    // The later of the two windows over the block rises as sin^2 across the hop (a block lies
    // within one hop); the earlier one's share is the rest. Sample by sample, not at the block's
    // centre: at the lowered rate a block is several milliseconds long, and a window held in
    // steps would let in what sounds a step's rate beside each harmonic.
    const auto along = static_cast<double> (loweredPosition % hop);
    const auto halfTurn = juce::MathConstants<double>::pi / hop;
    const auto step = std::polar (1.0, halfTurn);
    auto turn = std::polar (1.0, halfTurn * along);
    std::array<double, HarmonicRotors::blockLength> rising {};
    double laterShare = 0.0;

    for (int n = 0; n < length; ++n, turn = multiplied (turn, step))
    {
        rising[static_cast<size_t> (n)] = 0.5 - 0.5 * turn.real();
        laterShare += rising[static_cast<size_t> (n)];
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = lowered[static_cast<size_t> (ch)].data() + loweredUsed;
        rotors.addTurnedBack (samples, length, blockReal.data() + ch * numHarmonics, blockImag.data() + ch * numHarmonics);

        for (int n = 0; n < length; ++n)
            risingPart[static_cast<size_t> (n)] = static_cast<float> (rising[static_cast<size_t> (n)] * samples[n]);

        rotors.addTurnedBack (risingPart.data(), length, laterReal.data() + ch * numHarmonics, laterImag.data() + ch * numHarmonics);
    }

    levels.addBlock (loweredPosition, length, blockReal, blockImag);

    auto& block = waiting[static_cast<size_t> (received % static_cast<juce::int64> (waiting.size()))];
    block.position = loweredPosition;
    block.length = length;
    block.real = blockReal;
    block.imag = blockImag;
    block.laterReal = laterReal;
    block.laterImag = laterImag;
    block.laterShare = laterShare;
    block.power = power;
    ++received;
    loweredPosition += length;
    loweredUsed += static_cast<size_t> (length);

    for (; weighed + aroundBlocks < received; ++weighed)
        weigh (weighed);
}

void HarmonicWindowFit::weigh (juce::int64 index)
{
    // The power of the blocks around this one, as far as they reach into the signal, under a
    // Hann shape: a block is shorter than a period of the hum, whose own power then rises and
    // falls from block to block, and a plain mean over a span that is no whole number of its
    // periods would let that ripple into the weights, and from them into every harmonic's fit
    // (it held a clean hum to 70 dB, and made a steady tone of noise at harmonics the hum lacks).
    const auto size = static_cast<juce::int64> (waiting.size());
    const auto from = juce::jmax<juce::int64> (0, index - aroundBlocks), to = juce::jmin (received - 1, index + aroundBlocks);
    double power = 0.0, shapes = 0.0;

    for (auto j = from; j <= to; ++j)
    {
        const auto shape = Neighbourhood::shapeAt (static_cast<int> (j - index), aroundBlocks);
        power += shape * waiting[static_cast<size_t> (j % size)].power;
        shapes += shape;
    }

    addToWindows (waiting[static_cast<size_t> (index % size)], 1.0 / (power / shapes + 1.0e-30));
}

void HarmonicWindowFit::addToWindows (const PendingBlock& block, double weight)
{
    // The two windows over this block: the later one takes the sums weighed by its share, the
    // earlier one the rest (the shares add to one).
    const auto first = static_cast<int> (block.position / hop);
    const double shares[2] = { block.length - block.laterShare, block.laterShare };

    for (int side = 0; side < 2; ++side)
    {
        const auto w = first + side;

        if (w >= sums.numWindows)
            continue;

        spans[static_cast<size_t> (w)] += shares[side];
        weights[static_cast<size_t> (w)] += weight * shares[side];

        for (int ch = 0; ch < numChannels; ++ch)
            for (int k = 0; k < numHarmonics; ++k)
            {
                const auto i = static_cast<size_t> (ch * numHarmonics + k);
                const std::complex<double> later (block.laterReal[i], block.laterImag[i]);
                sums.at (w, ch, k) += weight * (side == 0 ? std::complex<double> (block.real[i], block.imag[i]) - later : later);
            }
    }
}

HarmonicWindows HarmonicWindowFit::finish()
{
    // The last block's loudness, and half the low-pass of silence, which centres a lowered
    // sample on the last input one.
    if (samplesInBlock > 0)
        blockPowers.push_back (powerInBlock / samplesInBlock);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& decimator = decimators[static_cast<size_t> (ch)];
        const std::vector<float> silence (static_cast<size_t> ((decimator.getLength() - 1) / 2 + factor));
        decimator.push (silence.data(), static_cast<int> (silence.size()), lowered[static_cast<size_t> (ch)]);
    }

    measureLowered();
    jassert (loweredPosition == loweredLength);

    for (; weighed < received; ++weighed)
        weigh (weighed);

    auto amplitudes = sums;

    for (int w = 0; w < amplitudes.numWindows; ++w)
    {
        // A sine of amplitude a sums to a / 2 x the weights.
        const auto weight = weights[static_cast<size_t> (w)];
        const auto scale = weight > 0.0 ? 2.0 / weight : 0.0;
        amplitudes.coverage[static_cast<size_t> (w)] = spans[static_cast<size_t> (w)] / hop; // a whole window's shape adds to one hop

        for (int ch = 0; ch < numChannels; ++ch)
            for (int k = 0; k < numHarmonics; ++k)
                amplitudes.at (w, ch, k) *= scale;
    }

    return amplitudes;
}
} // namespace zel::host
