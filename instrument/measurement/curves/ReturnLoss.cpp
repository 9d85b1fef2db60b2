/*
 * Sums the reflected power of a stretch of a record and, if asked, corrects it for the loss on the
 * way there. The correction compares scatter in the internal fibre with scatter just before the
 * stretch, and the power statistics of both stretches decide on the warning. Each sum from
 * calcIntegratedLoss is also remembered in one state shared by all slots. getDiffLoss reads that
 * state and clears it, so the two sums to be compared must come before it.
 */
#include "instrument/measurement/curves/ReturnLoss.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/record/XUnits.hpp"
#include "instrument/numeric/Mean.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/return_loss.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wyx {
namespace {

constexpr kv::Origin lossOrigin{modules::zyr, "calcIntegratedLoss_sgl"};

// The two stretches of scatter whose difference is the loss on the way, in WYX_UNIT_NS.
constexpr float scatterWidthNs = 3.0F;
constexpr float internalFibreNs = -7.5F;
constexpr float scatterCentreBeforeStretchNs = 2.5F;

// Beyond these the scatter before a stretch is no fair measure.
constexpr double maxPeakOverScatterDb = 75.0;
constexpr double maxScatterPeakDeviations = 15.0;
constexpr double maxScatterSlopeDeviations = 0.16;

constexpr float statisticsFilterNs = 0.0016F;

/// 0 stands for none.
struct RememberedLosses {
    float firstDb = 0;
    float latestDb = 0;
};
// Outlives the single call: it is filled by rememberIntegratedLoss and emptied by getDiffLoss.
RememberedLosses remembered;

/// Of the smoothed power, except for the mean.
struct PowerStatistics {
    double maximum;
    double mean;
    double standardDeviation;
    double thirdsDifference; ///< the mean of the first third less that of the last
};

PowerStatistics calcPowerStatistics(const ZyrMeas& record, SampleRange range)
{
    const ConstTraces stretch = record.traces().slice(range);
    // A copy of the power, so that the filter below changes nothing in the record.
    std::vector<float> values(range.count);
    const std::span<float> power = values;
    for (std::size_t i = 0; i < power.size(); ++i)
        power[i] = stretch.power(i);
    // Taken before the filter overwrites the values, so the deviations below are those of smoothed
    // power from the unsmoothed mean.
    const double mean = meanOf(power);
    record.applyTimeFilter(power, statisticsFilterNs);

    double maximum = 0;
    double squaredDeviations = 0;
    for (const double value : power) {
        maximum = std::max(maximum, value);
        squaredDeviations += (value - mean) * (value - mean);
    }
    // Rounded down: ten points give thirds of three, points 0 to 2 and 6 to 8, and point 9 belongs
    // to neither.
    const std::size_t third = power.size() / 3;
    return {maximum, mean, std::sqrt(squaredDeviations / (range.count - 1.0)),
            meanOf(power.first(third)) - meanOf(power.subspan(2 * third, third))};
}

// One exceeded limit is enough. The first compares the stretch's peak with the scatter's mean, the
// other two look at the scatter alone, for a peak or a slope in it.
bool isDoubtful(const PowerStatistics& stretch, const PowerStatistics& scatter)
{
    return decibels(stretch.maximum / scatter.mean) > maxPeakOverScatterDb ||
           scatter.maximum / scatter.standardDeviation > maxScatterPeakDeviations ||
           std::abs(scatter.thirdsDifference / scatter.standardDeviation) > maxScatterSlopeDeviations;
}

} // namespace

RangeLevel calcIntegratedLoss(std::uint8_t slot, float position, std::uint8_t unit, float width)
{
    const RangeLevel level = loadedRecord(lossOrigin, slot).calcIntegratedPower(position, unit, width);
    rememberIntegratedLoss(level.db);
    return level;
}

CorrectedLoss calcCorrectedLoss(std::uint8_t slot, float position, std::uint8_t unit, float width)
{
    // This also remembers the sum, so getDiffLoss works with the uncorrected value.
    const RangeLevel level = calcIntegratedLoss(slot, position, unit, width);
    ZyrMeas& record = loadedRecord(lossOrigin, slot);
    // Dividing by what one nanosecond gives brings any unit to the scale of WYX_UNIT_NS, which the
    // constants above use.
    const auto inNs = [&](float x) {
        return toDelayNs(x, unit, record.header) / toDelayNs(1, WYX_UNIT_NS, record.header);
    };

    // For a stretch 2 ns wide at 10 ns this is 10 - (1 + 2.5) = 6.5. The scatter then covers 5 to
    // 8 ns and ends 1 ns before the stretch begins.
    const float beforeNs = inNs(position) - (inNs(width) / 2 + scatterCentreBeforeStretchNs);
    const RangeLevel internal =
        record.calcIntegratedPowerRemovingEvents(internalFibreNs, WYX_UNIT_NS, scatterWidthNs);
    const RangeLevel before = record.calcIntegratedPower(beforeNs, WYX_UNIT_NS, scatterWidthNs);

    // If the internal scatter is at -60 dB and that before the stretch at -62 dB, 2 dB were lost
    // on the way, and a level of -40 dB becomes -38 dB.
    const float lossDb = level.db + internal.db - before.db;
    const bool warning = !std::isfinite(lossDb) || isDoubtful(calcPowerStatistics(record, level.range),
                                                              calcPowerStatistics(record, before.range));
    return {{lossDb, level.range}, warning};
}

RangeLevel calcSlotIntegratedPower(std::uint8_t slot, float centre, std::uint8_t unit, float width)
{
    return loadedRecord(modules::zyr, slot).calcIntegratedPowerRemovingEvents(centre, unit, width);
}

// The first sum stays and later ones replace the latest: after -30, -32 and -31, getDiffLoss gives
// (-31 + 30) / 2 = -0.5.
void rememberIntegratedLoss(float lossDb)
{
    (remembered.firstDb == 0 ? remembered.firstDb : remembered.latestDb) = lossDb;
}

} // namespace wyx

using namespace wyx;

extern "C" void calcIntegratedLoss_sgl(uint8_t warn, uint8_t slot, float position, uint8_t unit, float width,
                                       float* lossDb, uint32_t* first, uint32_t* count, uint8_t* warning)
{
    // The fallback has an empty range and no warning, so the outputs below have something to take
    // on failure too. Only a warn of exactly 1 asks for the correction.
    const CorrectedLoss loss = kv::guardedOr(CorrectedLoss{{kv::noResult<float>, {}}, false}, [&] {
        return warn == 1 ? calcCorrectedLoss(slot, position, unit, width)
                         : CorrectedLoss{calcIntegratedLoss(slot, position, unit, width), false};
    });
    *lossDb = loss.level.db;
    *first = loss.level.range.first;
    *count = loss.level.range.count;
    *warning = loss.warning ? 1 : 0;
}

extern "C" int getDiffLoss(float* differenceDb)
{
    *differenceDb = (remembered.latestDb - remembered.firstDb) / 2;
    // The next sum then counts as a first one again.
    remembered = {};
    return kv::status::ok;
}
