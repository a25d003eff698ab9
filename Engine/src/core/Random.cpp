#include "Random.h"

#include <atomic>

namespace ZEL
{

namespace
{
// The loading thread draws numbers too; a lost update would only repeat a number, but the sequence of a
// seed should stay the same whatever the interleaving.
std::atomic<uint32_t> s_Next{1};
} // namespace

void SeedRandom(uint32_t seed)
{
    s_Next.store(seed, std::memory_order_relaxed);
}

int Random()
{
    uint32_t current = s_Next.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do
    {
        next = current * 1103515245u + 12345u;
    } while (!s_Next.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return static_cast<int>((next / 65536u) % 32768u);
}

} // namespace ZEL
