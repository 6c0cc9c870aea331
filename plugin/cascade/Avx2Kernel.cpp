#include "Kernels.h"

#if ZEL_CASCADE_AVX2
#include <immintrin.h>

#include <utility>

//==============================================================================
// Four doubles per register, each lane one section: one stage of one channel. Packed double
// multiplies, adds and conversions round each lane exactly as their scalar forms do, and nothing
// fuses a multiply with an add (these functions are built for AVX2 without FMA, and the build
// turns contraction off), so every lane computes Biquad::processSample's bits.
//
// Only the functions marked ZEL_AVX2 below use AVX2, through the target attribute: the file itself
// is built like the rest, so whatever it takes from headers (std::array's operator[], say) is
// built for the baseline CPU, and a copy of it that the linker keeps for the whole library cannot
// hold an AVX instruction. Everything that does is local to this file.
//
// Layout. Stereo, a register holds two stages of both channels; mono, four stages of channel 0.
// With R registers, register r holds stages r, r + R, r + 2R, ...: its groups. Stages are skewed
// in time: at step t, stage s works on frame t - stageLag * s. So each register takes what the
// register before it gave stageLag steps before, lane for lane, and the first register takes the
// new frame in group 0 and, in each later group g, what the last register's group g - 1 gave
// stageLag steps before. Those outputs wait in a short history.
//
// The lag matters. Between one stage's output and the next stage's use of it lie two conversions,
// a multiply and an add; with a lag of one step that chain would have to fit in a step, the
// processor cannot look far enough ahead to overlap it with the other registers' work, and the
// loop ran a third slower. With the lag each hand-over has several steps to arrive.
#define ZEL_AVX2 __attribute__ ((target ("avx2")))

// The steps of the pipeline's filling and draining are unrolled into one function each; left to
// itself the compiler calls them instead, and the state then goes through memory at every step.
#define ZEL_AVX2_STEP __attribute__ ((target ("avx2"), always_inline)) inline

namespace
{
namespace Avx2Cascade
{
/** Steps by which each stage runs behind the stage before it; see above. */
constexpr int stageLag = 3;

/** Steps of register outputs kept: a power of two above the lag. */
constexpr int historySize = 4;
static_assert ((historySize & (historySize - 1)) == 0 && historySize > stageLag);

struct Coefficients
{
    __m256d b0, b1, b2, a1, a2;
};

/** What the recursion carries from one step to the next. */
template <size_t numRegisters>
struct Registers
{
    __m256d z1[numRegisters], z2[numRegisters];
};

/** Each register's outputs of the last steps, rounded to float: the next register's inputs. */
template <size_t numRegisters>
struct History
{
    __m128 outputs[historySize][numRegisters];

    ZEL_AVX2 void clear() noexcept
    {
        for (auto& step : outputs)
            for (auto& output : step)
                output = _mm_setzero_ps();
    }

    /** Register reg's output of stageLag steps before step t. */
    ZEL_AVX2_STEP __m128 lagged (int t, size_t reg) const noexcept
    {
        return outputs[static_cast<size_t> (t + historySize - stageLag) & (historySize - 1)][reg];
    }

    ZEL_AVX2_STEP __m128& at (int t, size_t reg) noexcept
    {
        return outputs[static_cast<size_t> (t) & (historySize - 1)][reg];
    }
};

//==============================================================================
/** Two channels, in place: lanes 0 and 1 of a register are channels 0 and 1 of its group 0,
    lanes 2 and 3 the same of its group 1. */
class StereoFrames
{
public:
    static constexpr int stagesPerRegister = 2;
    static constexpr int lanesPerStage = 2;

    StereoFrames (float* channel0Samples, float* channel1Samples) noexcept
        : channel0 (channel0Samples), channel1 (channel1Samples)
    {
    }

    /** The frame in lanes 0 and 1. */
    ZEL_AVX2_STEP __m128 read (int frame) const noexcept
    {
        return _mm_unpacklo_ps (_mm_load_ss (channel0 + frame), _mm_load_ss (channel1 + frame));
    }

    /** The first register's input: the new frame in group 0, the last register's group 0 in
        group 1. */
    ZEL_AVX2_STEP static __m128 feed (__m128 frame, __m128 lastRegister) noexcept
    {
        return _mm_movelh_ps (frame, lastRegister);
    }

    template <int group>
    ZEL_AVX2_STEP void write (int frame, __m128 samples) const noexcept
    {
        constexpr int lane = group * lanesPerStage;
        _mm_store_ss (channel0 + frame, _mm_shuffle_ps (samples, samples, lane));
        _mm_store_ss (channel1 + frame, _mm_shuffle_ps (samples, samples, lane + 1));
    }

private:
    float* channel0;
    float* channel1;
};

/** One channel, in place: lane g of a register is its group g. */
class MonoFrames
{
public:
    static constexpr int stagesPerRegister = 4;
    static constexpr int lanesPerStage = 1;

    explicit MonoFrames (float* channelSamples) noexcept
        : channel (channelSamples)
    {
    }

    ZEL_AVX2_STEP __m128 read (int frame) const noexcept
    {
        return _mm_load_ss (channel + frame);
    }

    /** The new sample in lane 0, and lanes 0 to 2 of the last register moved up one lane. */
    ZEL_AVX2_STEP static __m128 feed (__m128 sample, __m128 lastRegister) noexcept
    {
        return _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (lastRegister), 4)), sample);
    }

    template <int group>
    ZEL_AVX2_STEP void write (int frame, __m128 samples) const noexcept
    {
        _mm_store_ss (channel + frame, _mm_shuffle_ps (samples, samples, group));
    }

private:
    float* channel;
};

//==============================================================================
/** Where each stage sits and how far behind the new frame it runs. */
template <typename Frames, int numStages>
struct Geometry
{
    static constexpr int groups = Frames::stagesPerRegister;
    static constexpr int lanesPerGroup = Frames::lanesPerStage;
    static constexpr int registers = (numStages + groups - 1) / groups;

    static constexpr int stageAt (int reg, int group) { return reg + group * registers; }
    static constexpr bool holdsStage (int reg, int group) { return stageAt (reg, group) < numStages; }

    /** Steps between a frame's arrival and group's work on it. */
    static constexpr int delay (int reg, int group) { return stageLag * stageAt (reg, group); }

    static constexpr int outputRegister = (numStages - 1) % registers;
    static constexpr int outputGroup = (numStages - 1) / registers;

    /** Steps from a frame's arrival to its leaving the last stage. */
    static constexpr int latency = delay (outputRegister, outputGroup);

    /** Blend bits (one per lane) of the groups that hold a stage and whose delay passes the test. */
    template <typename Test>
    static constexpr int lanesWhere (int reg, Test delayPasses)
    {
        int bits = 0;

        for (int group = 0; group < groups; ++group)
            if (holdsStage (reg, group) && delayPasses (delay (reg, group)))
                bits |= ((1 << lanesPerGroup) - 1) << (group * lanesPerGroup);

        return bits;
    }

    static constexpr int stageLanes (int reg)
    {
        return lanesWhere (reg, [] (int) { return true; });
    }
};

/** Which lanes of a register take a step: every stage, once the pipeline is full. */
struct EveryStage
{
    template <typename Geo>
    static constexpr int lanes (int reg) { return Geo::stageLanes (reg); }
};

/** Step t of the filling: the groups whose first frame has arrived. */
template <int t>
struct Filling
{
    template <typename Geo>
    static constexpr int lanes (int reg)
    {
        return Geo::lanesWhere (reg, [] (int delay) { return t >= delay; });
    }
};

/** Step t after the last frame's arrival: the groups that still have frames to take. */
template <int t>
struct Draining
{
    template <typename Geo>
    static constexpr int lanes (int reg)
    {
        return Geo::lanesWhere (reg, [] (int delay) { return t < delay; });
    }
};

//==============================================================================
/** One step of one register. Lanes outside `lanes` keep their state; their outputs feed only
    lanes that are idle too at the next step. */
template <int lanes, int stageLanes>
ZEL_AVX2_STEP void advance (const Coefficients& c, __m256d& z1, __m256d& z2, __m128& output, __m128 input) noexcept
{
    const auto x = _mm256_cvtps_pd (input);
    const auto y = _mm256_add_pd (_mm256_mul_pd (c.b0, x), z1);
    const auto nextZ1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (c.b1, x), _mm256_mul_pd (c.a1, y)), z2);
    const auto nextZ2 = _mm256_sub_pd (_mm256_mul_pd (c.b2, x), _mm256_mul_pd (c.a2, y));

    // Lanes that hold no stage are identity sections nobody reads back: they may run freely.
    if constexpr (lanes == stageLanes)
    {
        z1 = nextZ1;
        z2 = nextZ2;
    }
    else
    {
        z1 = _mm256_blend_pd (z1, nextZ1, lanes);
        z2 = _mm256_blend_pd (z2, nextZ2, lanes);
    }

    output = _mm256_cvtpd_ps (y);
}

/** The same, with the lanes that take the step chosen at run time (all ones or all zeros). */
ZEL_AVX2_STEP void advanceMasked (const Coefficients& c, __m256d& z1, __m256d& z2, __m128& output, __m128 input, __m256d taking) noexcept
{
    const auto x = _mm256_cvtps_pd (input);
    const auto y = _mm256_add_pd (_mm256_mul_pd (c.b0, x), z1);
    const auto nextZ1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (c.b1, x), _mm256_mul_pd (c.a1, y)), z2);
    const auto nextZ2 = _mm256_sub_pd (_mm256_mul_pd (c.b2, x), _mm256_mul_pd (c.a2, y));
    z1 = _mm256_blendv_pd (z1, nextZ1, taking);
    z2 = _mm256_blendv_pd (z2, nextZ2, taking);
    output = _mm256_cvtpd_ps (y);
}

//==============================================================================
template <typename Frames, int numStages>
class Pipeline
{
public:
    using Geo = Geometry<Frames, numStages>;
    static constexpr size_t numRegisters = static_cast<size_t> (Geo::registers);

    /** Packs the coefficients and state of the stages from the bank. */
    ZEL_AVX2 explicit Pipeline (const FilterBank& bank) noexcept
    {
        load (bank, std::make_index_sequence<numRegisters>());
    }

    /** Writes the state of the stages back; nothing else of the bank is touched. */
    ZEL_AVX2 void storeState (FilterBank& bank) const noexcept
    {
        store (bank, std::make_index_sequence<numRegisters>());
    }

    ZEL_AVX2 void run (Frames frames, int numFrames) noexcept
    {
        auto registers = state;
        History<numRegisters> history;
        history.clear();

        if (numFrames > Geo::latency)
        {
            fill (frames, registers, history, std::make_index_sequence<static_cast<size_t> (Geo::latency)>());

            for (int t = Geo::latency; t < numFrames; ++t)
            {
                step<EveryStage> (registers, history, t, frames.read (t));
                writeOutput (frames, history, t);
            }

            drain (frames, registers, history, numFrames, std::make_index_sequence<static_cast<size_t> (Geo::latency)>());
        }
        else
        {
            runShort (frames, registers, history, numFrames);
        }

        state = registers;
    }

private:
    Coefficients coefficients[numRegisters];
    Registers<numRegisters> state;

    /** Lane `lane` of register reg: its group, and the channel within the group. */
    template <size_t reg, size_t lane>
    struct Lane
    {
        static constexpr int group = static_cast<int> (lane) / Geo::lanesPerGroup;
        static constexpr size_t channel = static_cast<size_t> (static_cast<int> (lane) % Geo::lanesPerGroup);
        static constexpr bool holdsStage = Geo::holdsStage (static_cast<int> (reg), group);
        static constexpr size_t stage = static_cast<size_t> (Geo::stageAt (static_cast<int> (reg), group));
    };

    /** The field of the section that lane serves; a lane with no stage is an identity section at rest. */
    template <double Biquad::*field, size_t reg, size_t lane>
    static double valueOf (const FilterBank& bank) noexcept
    {
        using L = Lane<reg, lane>;

        if constexpr (L::holdsStage)
            return bank[L::stage][L::channel].*field;
        else
            return field == &Biquad::b0 ? 1.0 : 0.0;
    }

    template <double Biquad::*field, size_t reg>
    ZEL_AVX2 static __m256d gather (const FilterBank& bank) noexcept
    {
        return _mm256_setr_pd (valueOf<field, reg, 0> (bank), valueOf<field, reg, 1> (bank), valueOf<field, reg, 2> (bank), valueOf<field, reg, 3> (bank));
    }

    template <double Biquad::*field, size_t reg, size_t lane>
    ZEL_AVX2 static void scatterLane (FilterBank& bank, __m128d pair) noexcept
    {
        using L = Lane<reg, lane>;

        if constexpr (L::holdsStage)
        {
            if constexpr (lane % 2 == 0)
                _mm_storel_pd (&(bank[L::stage][L::channel].*field), pair);
            else
                _mm_storeh_pd (&(bank[L::stage][L::channel].*field), pair);
        }
    }

    template <double Biquad::*field, size_t reg>
    ZEL_AVX2 static void scatter (FilterBank& bank, __m256d values) noexcept
    {
        const auto low = _mm256_castpd256_pd128 (values);
        const auto high = _mm256_extractf128_pd (values, 1);
        scatterLane<field, reg, 0> (bank, low);
        scatterLane<field, reg, 1> (bank, low);
        scatterLane<field, reg, 2> (bank, high);
        scatterLane<field, reg, 3> (bank, high);
    }

    template <size_t... reg>
    ZEL_AVX2 void load (const FilterBank& bank, std::index_sequence<reg...>) noexcept
    {
        ((coefficients[reg] = { gather<&Biquad::b0, reg> (bank), gather<&Biquad::b1, reg> (bank), gather<&Biquad::b2, reg> (bank),
                                gather<&Biquad::a1, reg> (bank), gather<&Biquad::a2, reg> (bank) }),
         ...);
        ((state.z1[reg] = gather<&Biquad::z1, reg> (bank)), ...);
        ((state.z2[reg] = gather<&Biquad::z2, reg> (bank)), ...);
    }

    template <size_t... reg>
    ZEL_AVX2 void store (FilterBank& bank, std::index_sequence<reg...>) const noexcept
    {
        (scatter<&Biquad::z1, reg> (bank, state.z1[reg]), ...);
        (scatter<&Biquad::z2, reg> (bank, state.z2[reg]), ...);
    }

    /** The last stage's output of step t: the frame that arrived Geo::latency steps before. */
    ZEL_AVX2_STEP static void writeOutput (Frames frames, History<numRegisters>& history, int t) noexcept
    {
        frames.template write<Geo::outputGroup> (t - Geo::latency, history.at (t, Geo::outputRegister));
    }

    template <size_t reg>
    ZEL_AVX2_STEP static __m128 inputOf (const History<numRegisters>& history, int t, __m128 frame) noexcept
    {
        if constexpr (reg == 0)
            return Frames::feed (frame, history.lagged (t, numRegisters - 1));
        else
            return history.lagged (t, reg - 1);
    }

    template <typename Active, size_t reg>
    ZEL_AVX2_STEP void advanceRegister (Registers<numRegisters>& registers, History<numRegisters>& history, int t, __m128 frame) const noexcept
    {
        constexpr int lanes = Active::template lanes<Geo> (static_cast<int> (reg));

        // A register with no lane to run leaves its history slot as it was: only idle lanes read it.
        if constexpr (lanes != 0)
            advance<lanes, Geo::stageLanes (static_cast<int> (reg))> (coefficients[reg], registers.z1[reg], registers.z2[reg], history.at (t, reg),
                                                                      inputOf<reg> (history, t, frame));
    }

    template <typename Active, size_t... reg>
    ZEL_AVX2_STEP void stepRegisters (Registers<numRegisters>& registers, History<numRegisters>& history, int t, __m128 frame, std::index_sequence<reg...>) const noexcept
    {
        (advanceRegister<Active, reg> (registers, history, t, frame), ...);
    }

    /** Step t. Each register reads outputs of stageLag steps before and writes this step's, so the
        order of the registers within a step does not matter. */
    template <typename Active>
    ZEL_AVX2_STEP void step (Registers<numRegisters>& registers, History<numRegisters>& history, int t, __m128 frame) const noexcept
    {
        stepRegisters<Active> (registers, history, t, frame, std::make_index_sequence<numRegisters>());
    }

    /** The first steps, while the later stages wait for their first frame: each step unrolled,
        so idle registers cost nothing. */
    template <size_t... t>
    ZEL_AVX2 void fill ([[maybe_unused]] Frames frames, [[maybe_unused]] Registers<numRegisters>& registers,
                        [[maybe_unused]] History<numRegisters>& history, std::index_sequence<t...>) const noexcept
    {
        (step<Filling<static_cast<int> (t)>> (registers, history, static_cast<int> (t), frames.read (static_cast<int> (t))), ...);
    }

    /** The last steps, after the last frame has arrived. */
    template <size_t... t>
    ZEL_AVX2 void drain ([[maybe_unused]] Frames frames, [[maybe_unused]] Registers<numRegisters>& registers,
                         [[maybe_unused]] History<numRegisters>& history, [[maybe_unused]] int numFrames, std::index_sequence<t...>) const noexcept
    {
        ((step<Draining<static_cast<int> (t)>> (registers, history, numFrames + static_cast<int> (t), _mm_setzero_ps()),
          writeOutput (frames, history, numFrames + static_cast<int> (t))),
         ...);
    }

    /** A block no longer than the pipeline: each step works out which lanes have a frame. */
    ZEL_AVX2 void runShort (Frames frames, Registers<numRegisters>& registers, History<numRegisters>& history, int numFrames) const noexcept
    {
        __m256d firstStep[numRegisters], endStep[numRegisters];

        for (size_t reg = 0; reg < numRegisters; ++reg)
        {
            double first[4];

            for (size_t lane = 0; lane < 4; ++lane)
            {
                const auto group = static_cast<int> (lane) / Geo::lanesPerGroup;
                const auto r = static_cast<int> (reg);
                // A lane that holds no stage never takes a step.
                first[lane] = Geo::holdsStage (r, group) ? static_cast<double> (Geo::delay (r, group)) : 1.0e9;
            }

            firstStep[reg] = _mm256_setr_pd (first[0], first[1], first[2], first[3]);
            endStep[reg] = _mm256_add_pd (firstStep[reg], _mm256_set1_pd (static_cast<double> (numFrames)));
        }

        for (int t = 0; t < numFrames + Geo::latency; ++t)
        {
            const auto frame = t < numFrames ? frames.read (t) : _mm_setzero_ps();
            const auto now = _mm256_set1_pd (static_cast<double> (t));

            for (size_t reg = 0; reg < numRegisters; ++reg)
            {
                const auto taking = _mm256_and_pd (_mm256_cmp_pd (now, firstStep[reg], _CMP_GE_OQ), _mm256_cmp_pd (now, endStep[reg], _CMP_LT_OQ));
                const auto input = reg == 0 ? Frames::feed (frame, history.lagged (t, numRegisters - 1)) : history.lagged (t, reg - 1);
                advanceMasked (coefficients[reg], registers.z1[reg], registers.z2[reg], history.at (t, reg), input, taking);
            }

            if (t >= Geo::latency)
                writeOutput (frames, history, t);
        }
    }
};

template <typename Frames, int numStages>
ZEL_AVX2 void runStages (FilterBank& bank, Frames frames, int numFrames) noexcept
{
    Pipeline<Frames, numStages> pipeline (bank);
    pipeline.run (frames, numFrames);
    pipeline.storeState (bank);
}

template <typename Frames>
ZEL_AVX2 void runStages (int numStages, FilterBank& bank, Frames frames, int numFrames) noexcept
{
    switch (numStages)
    {
        case 1: runStages<Frames, 1> (bank, frames, numFrames); break;
        case 2: runStages<Frames, 2> (bank, frames, numFrames); break;
        case 3: runStages<Frames, 3> (bank, frames, numFrames); break;
        case 4: runStages<Frames, 4> (bank, frames, numFrames); break;
        case 5: runStages<Frames, 5> (bank, frames, numFrames); break;
        case 6: runStages<Frames, 6> (bank, frames, numFrames); break;
        case 7: runStages<Frames, 7> (bank, frames, numFrames); break;
        case 8: runStages<Frames, 8> (bank, frames, numFrames); break;
        default: break;
    }
}
} // namespace Avx2Cascade
} // namespace

ZEL_AVX2 void runCascadeAvx2 (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept
{
    using namespace Avx2Cascade;
    static_assert (FilterBankSize::stages == 8 && FilterBankSize::channels == 2);

    if (numStages > FilterBankSize::stages)
        numStages = FilterBankSize::stages;

    if (numStages <= 0 || numSamples <= 0 || numChannels <= 0)
        return;

    if (numChannels > 1)
        runStages (numStages, bank, StereoFrames (channels[0], channels[1]), numSamples);
    else
        runStages (numStages, bank, MonoFrames (channels[0]), numSamples);
}
#endif
