// The soft noise gate of system-audio capture.
//
// With threshold g, every sample x with |x| < g becomes x * (|x| / g)^e, e
// being the 32-bit float nearest 1/3; every other sample is left alone. Quiet
// samples are pulled towards zero, the curve meets the identity at |x| = g,
// and g = 0 changes nothing. Thread-safe.
#pragma once

#include <span>

namespace speaker {

void apply_noise_gate(std::span<float> samples, float threshold);

}  // namespace speaker
