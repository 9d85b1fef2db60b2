// Where the sensors of a stretch lie. The curves and their axis both go by this.
#pragma once

#include "instrument/measurement/record/MeasHeader.hpp"

#include <KvCore/Failure.hpp>

#include <cstdint>

namespace wyx {

/// In samples. Sensor k covers `gage` of them from k x `step` on.
struct SensorGrid {
    float exactGage; ///< before it was cut to whole samples
    std::uint32_t gage;
    std::uint32_t step;
    std::uint32_t count; ///< never above the sample count; the last gages reach past the stretch
};

/// For the present sensing parameters. Throws -2 when the gage or the step is not at least one sample.
SensorGrid layOutSensors(const kv::Origin& origin, const MeasHeader& header, std::uint32_t sampleCount);

} // namespace wyx
