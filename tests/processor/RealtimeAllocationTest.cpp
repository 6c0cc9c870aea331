#include "ProcessorAudio.h"
#include "plugin/ParameterIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

//==============================================================================
// Every heap allocation of this test executable passes through the replacements below: global
// operator new in all its forms and, on glibc, malloc, calloc and realloc (JUCE's own buffers use
// malloc). An allocation counts only while the thread that makes it has armed the counter, so
// the message thread or a test framework thread cannot disturb the figure.
//
// A sanitizer runtime brings its own allocator and its own operator new and malloc; the counting
// replacements stay out of such builds, and the tests that need them say they were skipped.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZEL_UNDER_SANITIZER 1
#endif
#endif

#if ! defined(ZEL_UNDER_SANITIZER) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define ZEL_UNDER_SANITIZER 1
#endif

#ifndef ZEL_UNDER_SANITIZER
#define ZEL_UNDER_SANITIZER 0
#endif

#if ! ZEL_UNDER_SANITIZER

namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<long> allocationCount { 0 };

/** Arms the counter on this thread for its lifetime. */
struct CountAllocationsHere
{
    CountAllocationsHere() { countingOnThisThread = true; }
    ~CountAllocationsHere() { countingOnThisThread = false; }
};
} // namespace

namespace
{
void noteAllocation() noexcept
{
    if (countingOnThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

void* allocateOrThrow (std::size_t size)
{
    noteAllocation();

    if (auto* block = std::malloc (size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);

    if (auto* block = std::aligned_alloc (align, (size + align - 1) / align * align))
        return block;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void operator delete (void* block) noexcept { std::free (block); }
void operator delete[] (void* block) noexcept { std::free (block); }
void operator delete (void* block, std::size_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::size_t) noexcept { std::free (block); }
void operator delete (void* block, std::align_val_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { std::free (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { std::free (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { std::free (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { std::free (block); }

#if defined(__GLIBC__)
#define ZEL_COUNT_MALLOC 1

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }
}
#endif

#ifndef ZEL_COUNT_MALLOC
#define ZEL_COUNT_MALLOC 0
#endif

//==============================================================================
namespace
{
// Where the compiler cannot see an allocation go unused, it cannot leave it out.
void* volatile keepAlive = nullptr;
} // namespace

TEST (RealtimeSafety, TheAllocationCounterSeesAllocations)
{
    allocationCount = 0;

    {
        CountAllocationsHere counting;
        keepAlive = new int (1);
    }

    delete static_cast<int*> (keepAlive);
    EXPECT_GT (allocationCount.load(), 0);

#if ZEL_COUNT_MALLOC
    allocationCount = 0;

    {
        CountAllocationsHere counting;
        keepAlive = std::malloc (16);
    }

    std::free (keepAlive);
    EXPECT_EQ (allocationCount.load(), 1);
#endif
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothing)
{
    for (const auto numChannels : { 1, 2 })
    {
        MulvoProcessor processor;
        ProcessorAudio::prepare (processor, 48000.0, numChannels, 1024);

        // Everything the host owns is made before counting starts: the audio, the buffers that
        // refer to it, and the settings of every block.
        struct Block
        {
            int numSamples;
            float freq, harmonics, depth, q, bypass;
            bool flaggedClear;
        };

        std::mt19937 rng (5);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::vector<Block> blocks;

        for (int i = 0; i < 3000; ++i)
            blocks.push_back ({ static_cast<int> (rng() % 1025), 45.0f + 20.0f * unit (rng), 9.0f * unit (rng),
                                3.0f + 45.0f * unit (rng), 5.0f + 35.0f * unit (rng), unit (rng) < 0.2f ? 1.0f : 0.0f,
                                unit (rng) < 0.05f });

        const auto source = ProcessorAudio::noise (numChannels, 1024, 8);
        auto audio = source;
        float* pointers[] { audio[0].data(), audio.back().data() };
        juce::MidiBuffer midi;

        std::vector<juce::AudioBuffer<float>> buffers;
        buffers.reserve (blocks.size());

        for (const auto& block : blocks)
            buffers.emplace_back (pointers, numChannels, block.numSamples);

        allocationCount = 0;

        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const auto& block = blocks[i];
            auto& buffer = buffers[i];

            for (size_t c = 0; c < audio.size(); ++c)
                std::copy (source[c].begin(), source[c].end(), audio[c].begin());

            if (block.flaggedClear)
                buffer.clear();

            ProcessorAudio::setRaw (processor, Params::ids::freq, block.freq);
            ProcessorAudio::setRaw (processor, Params::ids::harmonics, block.harmonics);
            ProcessorAudio::setRaw (processor, Params::ids::depth, block.depth);
            ProcessorAudio::setRaw (processor, Params::ids::q, block.q);
            ProcessorAudio::setRaw (processor, Params::ids::bypass, block.bypass);

            CountAllocationsHere counting;
            processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (allocationCount.load(), 0) << numChannels << " channels";
    }
}
#else
TEST (RealtimeSafety, AllocationsAreCountedOutsideSanitizerBuilds)
{
    GTEST_SKIP() << "a sanitizer owns the allocator in this build";
}
#endif
