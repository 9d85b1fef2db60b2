#include "simulator/optics/Scatter.hpp"

#include "simulator/optics/Random.hpp"
#include "simulator/optics/Units.hpp"

#include <KvCore/Truncate.hpp>

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <span>

namespace sim {
namespace {

// A long fibre is made of spans with patterns of their own, so that a sweep pays only for those it can reach.
constexpr double firstSpanM = 20;
constexpr double spanGrowth = 4;

// Grid points beyond each end of the sweep, where the cut-off of the noise rings out.
constexpr double marginPoints = 1024;

// Knots for each delay step. With three, the spline's images stay 56 dB below the scatter.
constexpr std::size_t oversampling = 3;

// The real and imaginary parts of P and S.
constexpr std::size_t partsPerField = sizeof(Jones) / sizeof(float);

std::size_t indexOf(double value)
{
    return kv::truncateChecked<std::size_t>(value).value();
}

/// The least of 4, 5, 6 or 8 times a power of two that holds the count.
std::size_t quickSize(std::size_t count)
{
    const std::size_t unit = std::bit_ceil(std::max<std::size_t>(count, 8)) / 8;
    return count <= 5 * unit ? 5 * unit : count <= 6 * unit ? 6 * unit : 8 * unit;
}

/// Both polarisations in place, unscaled.
void transform(std::vector<Jones>& fields, int sign)
{
    const int size = static_cast<int>(fields.size());
    auto* data = reinterpret_cast<fftwf_complex*>(fields.data());
    fftwf_plan plan =
        fftwf_plan_many_dft(1, &size, 2, data, nullptr, 2, 1, data, nullptr, 2, 1, sign, FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
}

/// The scatterers of one span, as finely as the sweep resolves them.
class Span {
public:
    Span(const Glass& glass, const Scene& scene, double fromM, double toM, std::uint64_t seed);

    /// The stretch between the two places must be evenly strained.
    ScatterSection section(double fromM, double toM) const;

private:
    /// The first step at or behind this place.
    std::size_t stepAt(double positionM) const;

    void attenuate();

    const Glass& glass_;
    double fromM_;
    double lengthM_;
    double pointsPerGhz_; ///< the grid, which is just fine enough for the span's delay
    std::size_t firstPoint_ = 0;
    std::vector<Jones> steps_;
};

/// The places where the strain may change, in order, with both ends.
std::vector<double> cutsBetween(const Fibre& fibre, double fromM, double toM)
{
    std::vector<double> cuts{fromM, toM};
    for (const Stretch& stretch : fibre.stretches)
        for (const double end : {stretch.fromM, stretch.toM})
            if (end > fromM && end < toM)
                cuts.push_back(end);
    std::ranges::sort(cuts);
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

Span::Span(const Glass& glass, const Scene& scene, double fromM, double toM, std::uint64_t seed)
    : glass_(glass), fromM_(fromM), lengthM_(toM - fromM), pointsPerGhz_(lengthM_ * glass.nsPerM())
{
    // A strained section shows what it had at other frequencies, so the grid must reach those too.
    double leastDilation = 0;
    double mostDilation = 0;
    for (const double cut : cutsBetween(glass.fibre, fromM, toM)) {
        leastDilation = std::min(leastDilation, glass.dilationAt(cut));
        mostDilation = std::max(mostDilation, glass.dilationAt(cut));
    }
    const double lowest = scene.sweep.lowestGhz() * (1 + leastDilation) * pointsPerGhz_;
    const double highest =
        scene.sweep.highestGhz(scene.setup.optics.referenceDelayNs) * (1 + mostDilation) * pointsPerGhz_;
    firstPoint_ = indexOf(std::max(0.0, lowest - marginPoints));
    steps_.resize(quickSize(indexOf(highest + marginPoints) - firstPoint_));

    // Four independent parts share the power, and the transform multiplies each amplitude by the size.
    const auto scale =
        static_cast<float>(scatterAmplitude(glass.fibre, lengthM_) / 2 / static_cast<double>(steps_.size()));
    const std::span parts(reinterpret_cast<float*>(steps_.data()), partsPerField * steps_.size());
    for (std::size_t part = 0; part < parts.size(); ++part)
        parts[part] = scale * normalDeviate(seed, partsPerField * firstPoint_ + part);
    std::ranges::transform(steps_, steps_.begin(), PolarisationController(scene.motors));
    transform(steps_, FFTW_FORWARD);
    attenuate();
}

std::size_t Span::stepAt(double positionM) const
{
    return indexOf(std::ceil(std::clamp((positionM - fromM_) / lengthM_, 0.0, 1.0) *
                             static_cast<double>(steps_.size())));
}

void Span::attenuate()
{
    for (const Loss& loss : glass_.fibre.losses) {
        const auto transmission = static_cast<float>(amplitudeOfDb(-2 * loss.lossDb));
        for (std::size_t step = stepAt(loss.positionM); step < steps_.size(); ++step)
            steps_[step] = steps_[step] * transmission;
    }
}

ScatterSection Span::section(double fromM, double toM) const
{
    const std::size_t first = stepAt(fromM);
    const std::size_t end = stepAt(toM);
    const std::size_t middle = (first + end) / 2;
    const auto stepCount = static_cast<double>(steps_.size());

    // The steps' phases are those at the grid's first point, where the carrier already has this phase.
    const double carrierTurns =
        static_cast<double>(middle * (firstPoint_ % steps_.size()) % steps_.size()) / stepCount;
    const std::complex<float> rewind(std::polar(1.0, -twoPi * carrierTurns));

    std::vector<Jones> knots(quickSize(oversampling * (end - first)));
    const auto knotCount = static_cast<double>(knots.size());
    for (std::size_t step = first; step < end; ++step) {
        const double droop = sinc((static_cast<double>(step) - static_cast<double>(middle)) / knotCount);
        const auto factor =
            rewind / static_cast<float>(droop * droop * droop * droop); // the spline's, undone
        knots[step >= middle ? step - middle : knots.size() + step - middle] = {steps_[step].p * factor,
                                                                                steps_[step].s * factor};
    }
    transform(knots, FFTW_BACKWARD);

    const double dilation = glass_.dilationAt(fromM);
    const double middleM = fromM_ + lengthM_ * static_cast<double>(middle) / stepCount;
    const double knotsPerPoint = knotCount / stepCount;
    return {.delayNs = glass_.delayNs(fromM) + (middleM - fromM) * glass_.nsPerM() * (1 + dilation),
            .knots = std::move(knots),
            .knotsPerGhz = (1 + dilation) * pointsPerGhz_ * knotsPerPoint,
            .firstKnot = static_cast<double>(firstPoint_) * knotsPerPoint};
}

} // namespace

Block<Jones> ScatterSection::fieldsAt(const Block<double>& frequenciesGhz) const
{
    Block<Jones> fields;
    const auto lastPlace = static_cast<double>(knots.size() - 3);
    for (std::size_t i = 0; i < blockSamples; ++i) {
        const double place = std::clamp(frequenciesGhz[i] * knotsPerGhz - firstKnot, 1.0, lastPlace);
        const int whole = kv::truncateChecked<int>(place).value_or(1);
        const auto t = static_cast<float>(place - whole);
        const float u = 1 - t;
        const Jones* near = knots.data() + whole;
        fields[i] = near[-1] * (u * u * u * (1.F / 6)) + near[0] * (2.F / 3 - t * t * (1 - t / 2)) +
                    near[1] * (2.F / 3 - u * u * (1 - u / 2)) + near[2] * (t * t * t * (1.F / 6));
    }
    return fields;
}

std::vector<ScatterSection> scatterOf(const Glass& glass, const Scene& scene)
{
    const double reachM = (scene.sweep.longestDelayNs() - glass.startDelayNs) / glass.nsPerM();
    const double endM = scene.sweep.stepGhz() > 0 ? std::min(glass.fibre.lengthM, reachM) : 0;

    std::vector<ScatterSection> sections;
    double fromM = 0;
    for (std::uint64_t number = 0; fromM < endM; ++number) {
        const double toM = std::min(glass.fibre.lengthM, number == 0 ? firstSpanM : fromM * spanGrowth);
        const Span span(glass, scene, fromM, toM, randomBits(glass.seed, number));
        const auto cuts = cutsBetween(glass.fibre, fromM, std::min(toM, endM));
        for (std::size_t cut = 1; cut < cuts.size(); ++cut)
            sections.push_back(span.section(cuts[cut - 1], cuts[cut]));
        fromM = toM;
    }
    return sections;
}

double scatterAmplitude(const Fibre& fibre, double lengthM)
{
    return amplitudeOfDb(fibre.scatterDbPerMm) * std::sqrt(lengthM * 1e3);
}

} // namespace sim
