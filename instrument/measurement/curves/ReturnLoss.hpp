// The throwing forms of <wyx/return_loss.h>. A slot without a measurement is -2.
#pragma once

#include "instrument/measurement/record/ZyrMeas.hpp"

#include <cstdint>

namespace wyx {

/// The summed power of the stretch around a position, which getDiffLoss then knows too.
RangeLevel calcIntegratedLoss(std::uint8_t slot, float position, std::uint8_t unit, float width);

struct CorrectedLoss {
    RangeLevel level;
    bool warning;
};

/// The same without the loss on the way there. This levels the peaks of the instrument's own fibre in the
/// slot.
CorrectedLoss calcCorrectedLoss(std::uint8_t slot, float position, std::uint8_t unit, float width);

/// The summed power of a stretch whose peaks were levelled, in the slot itself.
RangeLevel calcSlotIntegratedPower(std::uint8_t slot, float centre, std::uint8_t unit, float width);

/// Hands getDiffLoss a summed power.
void rememberIntegratedLoss(float lossDb);

} // namespace wyx
