// A fibre in its place: the round trip to each of its points, and what becomes of the light on the way.
#pragma once

#include "simulator/Setup.hpp"

namespace sim {

struct Glass {
    Fibre fibre;
    double startDelayNs = 0;
    double centreGhz = 0; ///< of the band
    std::uint64_t seed = 0;

    /// Of the round trip, without strain or heat.
    double nsPerM() const;

    /// The fraction by which strain and heat lengthen the delay at this place.
    double dilationAt(double positionM) const;

    double delayNs(double positionM) const;

    /// What the losses leave of the field that returns from this place.
    double transmissionTo(double positionM) const;

private:
    double dilationOf(const Stretch& stretch) const;
};

/// The internal fibre and the connected one.
std::array<Glass, 2> glassOf(const Setup& setup);

} // namespace sim
