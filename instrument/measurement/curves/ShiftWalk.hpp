#pragma once

#include "instrument/measurement/curves/SensingParameters.hpp"
#include "instrument/measurement/curves/SensorGrid.hpp"
#include "instrument/measurement/record/ZyrMeas.hpp"

#include <optional>
#include <vector>

namespace wyx {

/// What one sensor reads. A gage without any contrast reads NaN.
struct SensorReading {
    float quality;
    float shiftGhz;
    float delayPs; ///< by which the fibre up to here has grown
};

/// Compares a stretch of a record with the sensing reference, sensor by sensor. Strain and heat delay all
/// that lies behind them, so the gage on the record moves ahead by the delay that has added up.
class ShiftWalk {
public:
    /// The samples must lie within the record. Throws -2 when the reference or the parameters don't suit
    /// them.
    ShiftWalk(const ZyrMeas& record, SampleRange samples);

    [[nodiscard]] const SensorGrid& grid() const { return grid_; }

    /// Nothing once a gage would leave the stretch.
    std::optional<SensorReading> readNext();

private:
    struct Match {
        float quality = 0;
        float shiftBins = 0; ///< of the spectrum of one gage
    };

    [[nodiscard]] std::optional<Match> matchNext();
    [[nodiscard]] Match bestMatch(const ConstTraces& referenceGage, const ConstTraces& measuredGage);
    [[nodiscard]] float chirpOf(std::uint32_t trial) const;

    const ZyrMeas& record_;
    const ZyrMeas& reference_;
    SensingParameters parameters_;
    SensorGrid grid_;
    SampleRange samples_;
    std::uint32_t referenceFirst_ = 0;
    std::vector<float> work_;

    std::uint32_t sensor_ = 0;
    float offsetSamples_ = 0;
};

} // namespace wyx
