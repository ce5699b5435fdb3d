#pragma once

#include <cstdint>

namespace growdeck::bench {

// Resident and peak resident memory of this process in kB, from /proc/self/status.
std::int64_t residentKb();
std::int64_t peakResidentKb();

// Offscreen by default, so that the programs run without a display; a caller's choice wins.
void preferOffscreenPlatform();

}  // namespace growdeck::bench
