// What a scan procedure hands to its post-processing, and the small things that all of them need.
#pragma once

#include "instrument/measurement/record/Traces.hpp"

#include <cstdint>
#include <span>

namespace wyx {

/// The error text of a scan into a slot that has no storage.
inline constexpr const char* noSlotToScanText = "no measurement loaded";

/// The views lie in the raw buffer and the temporary memory, so they last until either is used again.
struct TransformedScan {
    /// The N bins of one transform, whose real part was P and whose imaginary part was S. Empty when the two
    /// were transformed apart.
    Trace together{};
    /// The N bins of each polarisation's own transform, in that case.
    Traces apart{};

    double timeStepNs = 0;
    double frequencyStepGhz = 0;
    bool overflow = false;
    bool wavelengthCalFailed = false;

    /// N, the samples that were transformed.
    [[nodiscard]] std::uint32_t sampleCount() const
    {
        return static_cast<std::uint32_t>(together.size() + apart.size());
    }
};

enum class Sampling { byTrigger, inTime };

/// Throws -2 unless the instrument is in the mode that samples this way. In the other mode a scan would run
/// to its end, and its trace would be noise. Then makes good what a failure has left undone in the front end.
void prepareSampling(Sampling sampling);

/// The first `count` floats of the temporary memory. Throws -1 when it is shorter.
std::span<float> temporaryFloats(std::size_t count);

} // namespace wyx
