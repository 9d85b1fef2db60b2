// A carrier and timing tracker for hosts; nothing in the library calls it.
#include "instrument/LogModules.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <wyx/curves.h>

#include <array>
#include <complex>
#include <span>

namespace wyx {
namespace {

using Complex = std::complex<double>;

/// The powers of i: the two side bands lie a quarter of the point rate to each side of the carrier.
constexpr std::array<Complex, 4> quarterTurns{Complex{1, 0}, Complex{0, 1}, Complex{-1, 0}, Complex{0, -1}};

constexpr double sideBandDecay = 0.5;
constexpr std::size_t firstPredictedPoint = 20;
constexpr std::size_t predictionSpan = 9;
constexpr std::size_t firstRefinedPoint = 4;
constexpr int refinementPasses = 2;

struct Tracker {
    const double* re;
    const double* im;
    const double* refA;
    const double* refB;
    std::span<double> phase;
    std::span<double> offsets;
    double stride;
    double decay;
    Complex phaseError = {};

    [[nodiscard]] Complex reference(std::size_t i) const { return {refA[i], refB[i]}; }

    /// Turned by the phase that the point has so far.
    [[nodiscard]] Complex sample(std::size_t i, double offset) const
    {
        const auto index = kv::truncateChecked<std::uint32_t>(static_cast<double>(i) * stride + offset);
        if (!index)
            kv::fail({modules::curveCalcs, "trackPhaseNormalFast"}, kv::status::badArgument,
                     "The tracked offset has left the signal at point ", i, ".");
        return Complex{re[*index], im[*index]} * std::polar(1.0, phase[i]);
    }

    void correctPhase(std::size_t i, Complex error)
    {
        phaseError = phaseError * decay + error;
        phase[i] += std::arg(phaseError);
    }

    /// Each side band of the signal is compared with that of the reference. What the two agree on is an error
    /// of phase, and what they differ by is one of timing.
    void acquire(double offset, double gain)
    {
        std::array<Complex, 2> signalBands{};
        std::array<Complex, 2> referenceBands{};
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const Complex signal = sample(i, offset);
            const Complex turn = quarterTurns[i % quarterTurns.size()];
            const std::array mixers{turn, std::conj(turn)};
            std::array<Complex, 2> errors;
            for (std::size_t band = 0; band < errors.size(); ++band) {
                signalBands[band] = signalBands[band] * sideBandDecay - std::conj(signal) * mixers[band];
                referenceBands[band] = referenceBands[band] * sideBandDecay + reference(i) * mixers[band];
                errors[band] = signalBands[band] * referenceBands[band];
            }
            offset += gain * std::arg(errors[1] * std::conj(errors[0]));
            offsets[i] = offset;

            correctPhase(i, errors[0] + errors[1]);
            const double drift = i < firstPredictedPoint ? 0 : phase[i] - phase[i - predictionSpan];
            phase[i + 1] = phase[i] - drift / predictionSpan;
        }
    }

    /// With the timing settled, each point is compared with the reference directly.
    void refine()
    {
        for (std::size_t i = firstRefinedPoint; i < offsets.size(); ++i) {
            const double sign = i % 2 == 0 ? -1 : 1;
            correctPhase(i, sign * std::conj(sample(i, offsets[i])) * reference(i));
        }
    }
};

} // namespace

} // namespace wyx

using namespace wyx;

extern "C" int trackPhaseNormalFast(const double* re, const double* im, double* phase, double* offsetOut,
                                    uint32_t /*reserved1*/, const double* refA, const double* refB,
                                    uint32_t /*reserved2*/, uint32_t n, double decay, double gain,
                                    double offset0, uint32_t stride)
{
    return kv::guarded([&] {
        Tracker tracker{
            re,   im, refA, refB, {phase, n + std::size_t{1}}, {offsetOut, n}, static_cast<double>(stride),
            decay};
        tracker.acquire(offset0, gain);
        for (int pass = 0; pass < refinementPasses; ++pass)
            tracker.refine();
    });
}
