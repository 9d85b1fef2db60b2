// Rayleigh scatter. A fibre's spectrum is white noise on a fixed grid of absolute frequencies, so a sweep of
// any range or step sees the same glass. One transform turns the part that the sweep needs into an amplitude
// for each delay step; losses are applied there, and the fibre is cut into sections of even strain.
#pragma once

#include "simulator/optics/Glass.hpp"
#include "simulator/optics/Jones.hpp"
#include "simulator/optics/Scene.hpp"

namespace sim {

/// Returns the field fieldsAt(f) x exp(2 pi i x delay x f).
struct ScatterSection {
    double delayNs = 0; ///< of its middle

    /// The coefficients of a cubic B-spline; frequency f lies at the knot f x knotsPerGhz - firstKnot.
    std::vector<Jones> knots{};
    double knotsPerGhz = 0;
    double firstKnot = 0;

    Block<Jones> fieldsAt(const Block<double>& frequenciesGhz) const;
};

/// The sections within the sweep's longest delay.
std::vector<ScatterSection> scatterOf(const Glass& glass, const Scene& scene);

/// The rms field, of both polarisations together, from such a length of the fibre.
double scatterAmplitude(const Fibre& fibre, double lengthM);

} // namespace sim
