/*
 * Turns each sample by a phase that grows with the square of its distance from the middle of the
 * sweep, where the factor is 1.
 */
#include "instrument/measurement/scan/Dispersion.hpp"

#include <kvmath/constants.hpp>
#include <wyx/profile.h>

namespace wyx {
namespace {

constexpr double nsPerFs = 1e-6;

} // namespace

DispersionCompensation::DispersionCompensation(std::size_t sampleCount, double frequencyStepGhz)
    : middleSample_(sampleCount / 2),
      radiansPerSampleSquared_(-kvmath::pi * nsPerFs * CfgGetInternalDispersion() * frequencyStepGhz *
                               frequencyStepGhz)
{
}

std::complex<float> DispersionCompensation::factor(std::size_t sample) const
{
    // Converted before subtracting, since the unsigned difference would wrap for samples before
    // the middle.
    const double distance = static_cast<double>(sample) - static_cast<double>(middleSample_);
    return std::complex<float>(std::polar(1.0, radiansPerSampleSquared_ * distance * distance));
}

} // namespace wyx
