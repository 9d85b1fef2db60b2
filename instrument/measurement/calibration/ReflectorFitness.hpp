// Whether gains made on the reference reflector will measure later reflections right.
//
// A later scan applies the gains along its sweep, linearly between their points, and a later return loss
// sums a reflection's power over a stretch of the trace around it. Gains that ripple along the sweep spread
// part of that power beyond the stretch, and gains that misjudge S against P make one polarisation read high
// and the other low. Step 3 then levels the whole calibration by the internal fibre, whose scatter is
// unpolarised and stays within its long stretch: the errors that remain are those of each polarisation
// against the mean of the two.
#pragma once

#include "instrument/measurement/calibration/Calibration.hpp"
#include "instrument/measurement/calibration/PolarisationSearch.hpp"

#include <cstdint>
#include <span>

namespace wyx {

/// What a calibration may cost a later return loss at any polarisation.
inline constexpr double largestLaterErrorDb = 0.1;

/// The narrowest stretch over which a later return loss is taken to be summed: half the events' default
/// integration length. M gains put the power that they spread at most M / 2 points of delay away, so a
/// stretch that reaches that far loses none.
inline constexpr float narrowestReturnLossM = 0.05F;

/// The later errors of gains fitted by the search to scans of one reflector, their ends settled. A
/// reflection's power counts while it lies within `reachPoints` of delay from it.
LaterErrors laterErrorsOf(const ChannelSpectra& gains, const PolarisationSearch& search,
                          std::uint32_t reachPoints);

/// The dB by which gains that undo this shape of a spectrum make a later reflection read low, because they
/// spread its power beyond `reachPoints` of delay. A straight line through the shape is the instrument's
/// own response and costs nothing. Infinite for a shape that isn't finite and positive.
double lostBeyondDb(std::span<const float> gains, std::uint32_t reachPoints);

/// The points of delay, at this time step, within which a later return loss holds a reflection's power.
std::uint32_t returnLossReach(double timeStepNs);

} // namespace wyx
