#pragma once

#include <cstdint>

namespace growdeck {

// Wall-clock time in milliseconds since the epoch: every time in the game record and
// the effect registry uses it.
using Millis = std::int64_t;

}  // namespace growdeck
