// Turning one device buffer into a mono chunk of 32-bit float samples.
#pragma once

#include <cstdint>
#include <vector>

#include "speaker/input_backend.h"

namespace speaker {

// Converts every sample to float (f32 unchanged, i16 x / 32768, u16
// (x - 32768) / 32768), then, with two or more channels, averages each group
// of `channels` consecutive samples into one; a short last group is still
// divided by the full channel count. With 0 or 1 channels the converted
// samples are the chunk. Allocates the chunk and nothing else; never throws
// other than std::bad_alloc.
std::vector<float> downmix_to_mono(const InterleavedSamples& buffer, std::uint16_t channels);

}  // namespace speaker
