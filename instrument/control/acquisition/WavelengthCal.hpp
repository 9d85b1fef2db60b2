// How far a sweep really started from where the laser was sent, by one line of the gas cell.
//
// A correction is in samples and is to be added to the positions of the sweep. It is 0 for a line that lies
// implausibly far off, and there is none when no line can be fitted or the line is not the one expected.
// The lines are not evenly spaced, so the lines beside the one found tell it from its neighbours: a laser
// that started so far off that the search met the next line first finds them off by a change of gap.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace wyx {

/// The part of an acquired window whose middle chooses the line. The line itself may lie beside it.
struct ReferenceSegment {
    std::uint32_t offset; ///< of its first sample in the window
    std::uint32_t samples;
    float startPosition; ///< that its first sample is expected to have
};

/// From the gas-cell channel of the whole window.
std::optional<float> calibrateWL(std::span<const float> gasCell, const ReferenceSegment& segment);

/// The same from the instrument's memory: reads only the samples around the line, into the raw buffer.
std::optional<float> calibrateWL_demuxHCN(std::uint32_t windowSamples, const ReferenceSegment& segment);

} // namespace wyx
