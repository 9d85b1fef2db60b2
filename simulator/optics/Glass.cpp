/*
 * Turns a set-up into its two fibres and answers for each place what the light meets on the round
 * trip. Strain and heat both become a fractional lengthening that sets the delay, while losses
 * scale the field.
 */
#include "simulator/optics/Glass.hpp"

#include "simulator/optics/Units.hpp"

#include <algorithm>

namespace sim {

double Glass::nsPerM() const
{
    return 2 * fibre.groupIndex / lightSpeed * 1e9;
}

double Glass::dilationOf(const Stretch& stretch) const
{
    // Delays that grow by a fraction show the old spectrum at frequencies lower by that fraction.
    return (stretch.microstrain / microstrainPerGhz + stretch.warmingC / degreesPerGhz) / centreGhz;
}

double Glass::dilationAt(double positionM) const
{
    double dilation = 0;
    // Overlapping stretches add up. The end is exclusive, so at the border of two adjoining
    // stretches only the later one counts.
    for (const Stretch& stretch : fibre.stretches)
        if (positionM >= stretch.fromM && positionM < stretch.toM)
            dilation += dilationOf(stretch);
    return dilation;
}

double Glass::delayNs(double positionM) const
{
    double pathM = positionM;
    // Only the part before this place adds delay: for a stretch from 2 to 5 m, that is 2 m at
    // position 4, 3 m at 10 and none at 1.
    for (const Stretch& stretch : fibre.stretches)
        pathM += dilationOf(stretch) * std::max(0.0, std::min(positionM, stretch.toM) - stretch.fromM);
    return startDelayNs + nsPerM() * pathM;
}

double Glass::transmissionTo(double positionM) const
{
    double lossDb = 0;
    for (const Loss& loss : fibre.losses)
        if (loss.positionM < positionM)
            lossDb += 2 * loss.lossDb;
    return amplitudeOfDb(-lossDb);
}

std::array<Glass, 2> glassOf(const Setup& setup)
{
    const Fibre inside{.lengthM = setup.optics.internalFibreM,
                       .scatterDbPerMm = setup.band == Band::nm1310 ? -101.5 : -103.5};
    constexpr std::uint64_t internalSeed = std::uint64_t{1} << 32; // beyond those of a Fibre
    Glass internal{inside, setup.optics.reflectionDelayNs, centreGhz(setup.band), internalSeed};
    // Moves the start back by the fibre's own round trip, so its far end has the delay at which
    // the connected fibre begins.
    internal.startDelayNs -= internal.nsPerM() * inside.lengthM;
    return {internal,
            Glass{setup.fibre, setup.optics.reflectionDelayNs, centreGhz(setup.band), setup.fibre.seed}};
}

} // namespace sim
