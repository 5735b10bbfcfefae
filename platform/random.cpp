#include "platform/random.h"

#include <chrono>
#include <random>

namespace platform {
namespace {
std::mt19937& generator()
{
    static std::mt19937 g(5489u);
    return g;
}
} // namespace

void seedRandomFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    generator().seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

void seedRandom(std::uint32_t seed)
{
    generator().seed(seed);
}

int randomBetween(int a, int b)
{
    std::uniform_int_distribution<int> d(a, b);
    return d(generator());
}

} // namespace platform
