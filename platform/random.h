#pragma once
// The one random generator of the program: seeded from the clock in production,
// from a fixed seed in tests.
#include <cstdint>

namespace platform {

void seedRandomFromClock();
void seedRandom(std::uint32_t seed);
// A random integer from a to b inclusive (a <= b).
int randomBetween(int a, int b);

} // namespace platform
