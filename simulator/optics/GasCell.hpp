#pragma once

#include "simulator/Setup.hpp"
#include "simulator/optics/Block.hpp"

namespace sim {

/// The share of the light that the band's gas cell absorbs at each frequency.
Block<float> absorption(Band band, const Block<double>& frequenciesGhz);

} // namespace sim
