#include "instrument/measurement/scan/Rolloff.hpp"

#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "instrument/numeric/Polynomial.hpp"
#include "instrument/numeric/Units.hpp"

#include <wyx/scan.h>

#include <algorithm>
#include <functional>

namespace wyx {
namespace {

using RolloffCoefficients = decltype(ProfileRecord::standardRolloff);

/// The response of the FPGA's decimation filter against the frequency in cycles per sample.
constexpr std::array decimationResponse{0.99508303F, 0.010161796F, -1.5380664F, 27.64575F,   -314.86694F,
                                        2135.7905F,  -7643.914F,   13913.214F,  -12348.972F, 4269.4946F};

/// Multiplies point i by gainAt((first + i) x step). The gains of a block are worked out once for all four
/// arrays.
template <class Gain>
void applyGain(const Traces& traces, std::int64_t first, double step, Gain gainAt)
{
    constexpr int blockLength = 1024;
    std::array<float, blockLength> gains{};
    for (std::size_t start = 0; start < traces.size(); start += blockLength) {
        const double position = static_cast<double>(first) + static_cast<double>(start);
        for (int i = 0; i < blockLength; ++i)
            gains[i] = static_cast<float>(gainAt((position + i) * step));
        for (const std::span<float> values : traces.arrays()) {
            const auto block = values.subspan(start, std::min(gains.size(), values.size() - start));
            std::transform(block.begin(), block.end(), gains.begin(), block.begin(), std::multiplies{});
        }
    }
}

/// The configured polynomials take the beat frequency in MHz. `timeBaseNs` is twice the whole trace's length.
void applyPolynomial(const Traces& traces, std::size_t halfCount, std::int64_t first, double timeBaseNs,
                     const RolloffCoefficients& coefficients)
{
    constexpr double beatScale = 1e-6; // GHz/s x ns is Hz
    const float ghzPerNm = spanInGhz(1, getRefWavelength());
    const double timeStepNs = timeBaseNs / (2 * static_cast<double>(halfCount));
    const double step = CfgGetSweepRate() * timeStepNs * ghzPerNm * beatScale;
    applyGain(traces, first, step, [coefficients](double x) { return evaluatePolynomial(coefficients, x); });
}

/// A configuration without a correction has a constant of 1, or no coefficients at all.
bool isActive(const RolloffCoefficients& coefficients)
{
    return coefficients != RolloffCoefficients{} && coefficients != RolloffCoefficients{1};
}

} // namespace

void applyStdRolloff(const Traces& traces, std::size_t halfCount, std::int64_t first)
{
    if (GetSensingFlag() != 0)
        return;
    if (isActive(profile().standardRolloff))
        applyPolynomial(traces, halfCount, first, CfgGetTriggerDelay(), profile().standardRolloff);
    if (CfgGetDeciFactor() == 2)
        applyGain(traces, first, 1 / (2 * static_cast<double>(halfCount)),
                  [](double x) { return 1 / evaluatePolynomial(decimationResponse, x); });
}

void applyLongRolloff(const Traces& traces, std::size_t halfCount, std::int64_t first)
{
    // The configuration has room for more terms than are ever used.
    RolloffCoefficients coefficients{};
    std::copy_n(profile().longRangeRolloff.begin(), coefficients.size(), coefficients.begin());
    applyPolynomial(traces, halfCount, first, getAuxTimeBase(), coefficients);
}

} // namespace wyx
