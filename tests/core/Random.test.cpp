/*
 * Checks the seeded generator: values stay within 0 to ZEL_RAND_MAX, a seed fixes the whole
 * sequence, and CRandomEngine lets std::shuffle draw from the state SeedRandom sets. Threads
 * drawing at once must share out the steps of one sequence without losing or repeating any, so
 * each test seeds before it draws.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace ZEL
{
namespace
{

std::vector<int> Draw(uint32_t seed, int count)
{
    // Reseeding first makes every call start the sequence over, so two calls with one seed compare
    // equal.
    SeedRandom(seed);
    std::vector<int> values(static_cast<size_t>(count));
    for (int& v : values)
    {
        v = Random();
    }
    return values;
}

TEST(Random, StaysWithinZeroTo32767AndReachesBothHalves)
{
    SeedRandom(12345u);
    int lowest = ZEL_RAND_MAX;
    int highest = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const int v = Random();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, ZEL_RAND_MAX);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Over 100,000 draws from a fixed seed, both ends of the range are reached within 100.
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, ZEL_RAND_MAX - 100);
}

TEST(Random, SameSeedSameSequence)
{
    EXPECT_EQ(Draw(7u, 50), Draw(7u, 50));
    EXPECT_NE(Draw(7u, 50), Draw(8u, 50));
    // The classic generator's first number for seed 1.
    EXPECT_EQ(Draw(1u, 1)[0], 16838);
}

TEST(Random, ShuffleWithSameSeedGivesSameOrder)
{
    std::vector<int> first(40);
    std::iota(first.begin(), first.end(), 0);
    std::vector<int> second = first;

    SeedRandom(99u);
    // The engine draws from the state SeedRandom set, so reseeding before each shuffle repeats the
    // order.
    std::shuffle(first.begin(), first.end(), CRandomEngine{});
    SeedRandom(99u);
    std::shuffle(second.begin(), second.end(), CRandomEngine{});
    EXPECT_EQ(first, second);

    // The shuffled vector must still be a permutation of 0 to 39.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(40);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
}

TEST(Random, ThreadsDrawingTogetherLoseNoStep)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    // The single-threaded draw yields the 80,000 values of this seed's sequence, and the threads
    // then split that same sequence after reseeding.
    std::vector<int> expected = Draw(2024u, kThreads * kPerThread);

    SeedRandom(2024u);
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&drawn, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    drawn[static_cast<size_t>(t)].push_back(Random());
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    std::vector<int> all;
    for (const std::vector<int>& part : drawn)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    // Which thread got which step varies, so both sides are sorted and compared as multisets; a
    // step lost or taken twice by concurrent callers would change them.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

} // namespace
} // namespace ZEL
