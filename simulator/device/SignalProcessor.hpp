// The FPGA's signal processor: it mixes a channel down by a chosen delay, low-passes it and keeps one point
// in 64.
#pragma once

#include "simulator/device/Converter.hpp"
#include "simulator/device/Registers.hpp"
#include "simulator/optics/Scene.hpp"

namespace sim {

/// Appends the points that the registers ask for, from the sample `first` on: for each, the real part, the
/// imaginary part and, in the wide form, the trigger interferometer's mean phase step.
void appendProcessed(const RegisterFile& registers, const Scene& scene, const Samples& samples,
                     std::size_t first, Samples& words);

} // namespace sim
