#pragma once

#include <complex>
#include <cstddef>

namespace wyx {

/// The factors that take the configured internal dispersion out of a sweep. They leave delays as they are in
/// its middle.
class DispersionCompensation {
public:
    DispersionCompensation(std::size_t sampleCount, double frequencyStepGhz);

    [[nodiscard]] std::complex<float> factor(std::size_t sample) const;

private:
    std::size_t middleSample_;
    double radiansPerSampleSquared_;
};

} // namespace wyx
