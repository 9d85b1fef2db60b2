#include "simulator/optics/Block.hpp"

#include <numbers>

namespace sim {

Phasors phasorsOf(const Block<double>& turns)
{
    Phasors result;
    for (std::size_t i = 0; i < blockSamples; ++i) {
        // Half the angle lies within a quarter turn, where the power series are short.
        const float x = std::numbers::pi_v<float> * static_cast<float>(turns[i] - nearestWhole(turns[i]));
        const float q = x * x;
        const float sine =
            x * (1 + q * (-1.F / 6 +
                          q * (1.F / 120 + q * (-1.F / 5040 + q * (1.F / 362880 + q * (-1.F / 39916800))))));
        const float cosine =
            1 + q * (-1.F / 2 + q * (1.F / 24 + q * (-1.F / 720 + q * (1.F / 40320 + q * (-1.F / 3628800)))));
        result.cosine[i] = 1 - 2 * sine * sine;
        result.sine[i] = 2 * sine * cosine;
    }
    return result;
}

} // namespace sim
