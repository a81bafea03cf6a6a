#pragma once
// The screen saver: the screen goes black and a short text falls down it row by row from a
// random column in a random colour until a key is pressed; then the screen is put back exactly.
// The key is left waiting for whoever reads keys next.

#include <cstdint>
#include <random>
#include <string_view>

namespace miru {

class Console;

// A generator with a fixed start, never seeded from the clock; tests seed it as they need.
using SaverRandom = std::minstd_rand;

constexpr std::size_t kSaverTextMax = 78;

// A whole number from 1 to n (n at least 1) from the generator.
int RandomFrom1To(SaverRandom& random, int n);

// Writes straight into the screen memory; waits go through the console, so its clock (and its
// tick handler) runs meanwhile. A text longer than 78 characters is cut. Ends with normal video.
void RunScreenSaver(Console& con, std::string_view text, SaverRandom& random);

}  // namespace miru
