/*
 * Holds the calibration state of the process: two range records, and the range, length and storage
 * generation of the current curves. The samples themselves lie in the raw-data storage, so
 * setCalCurves() notes that storage's generation and calCurves() compares it before it hands out
 * spans. The curves' range is a copy, so a record can change without affecting it.
 */
#include "instrument/measurement/record/CalRange.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/measurement/record/RecordLengths.hpp"

#include <KvCore/Assert.hpp>
#include <kvmath/units.hpp>
#include <wyx/profile.h>
#include <wyx/program_info.h>

#include <algorithm>

namespace wyx {
namespace {

struct State {
    CalRange record;
    CalRange hostRecord;
    CalRange curveRange;
    std::size_t curveLength = 0;
    std::uint64_t curveGeneration = 0; ///< of the storage into which the curves were set
};

State& calibration()
{
    static State instance;
    return instance;
}

} // namespace

std::uint32_t CalRange::countSweepSamples() const
{
    return recordLengthOf(CfgGetTriggerDelay(), startNm, endNm, KVMATH_RADIX2_NEAREST);
}

void CalRange::listRanges(float smallestSpanNm)
{
    const float delayNs = CfgGetTriggerDelay();
    baseNm = CfgGetStartWL() + CfgGetDacExtend();
    // Emptied first because the loop appends; otherwise a second call would list the ranges twice.
    // The spans are reckoned from the reference wavelength, not from baseNm.
    spansNm.clear();
    for (const auto points : listRecordLengths(delayNs, baseNm, smallestSpanNm, WYX_MAX_CAL_RANGES))
        spansNm.push_back(
            static_cast<float>(kvmath::getRangeFromLength(getRefWavelength(), points, delayNs)));
}

CalRange& calRecord(std::uint8_t selector)
{
    // Each selector other than WYX_CAL_RECORD leads to the host's record; none is refused.
    return selector == WYX_CAL_RECORD ? calibration().record : calibration().hostRecord;
}

void bindCalRecord()
{
    CalRange& record = calRecord();
    record.startNm = getRefWavelength();
    record.vectorLengthNs = settings().calVectorLength;
    record.listRanges(CfgGetMinScanRange());
}

CalCurves calCurves()
{
    const State& state = calibration();
    // After a change of storage, the noted length says nothing about the new memory. Before the
    // first setCalCurves() the length is 0, so the result is empty even if the generations happen
    // to agree.
    if (state.curveGeneration != storageGeneration())
        return {};
    const CalVectors vectors = getCalVectors();
    return {vectors.w.first(state.curveLength), vectors.y.first(state.curveLength)};
}

std::size_t calCurveCapacity()
{
    return getCalVectors().w.size();
}

void setCalCurves(std::span<const float> p, std::span<const float> s, const CalRange& range)
{
    kv::assertEqual(modules::calibration, "s.size()", s.size(), p.size());
    // Both checks precede the first change, so curves that are refused leave the present ones
    // usable.
    if (p.size() > calCurveCapacity())
        kv::fail(modules::calibration, kv::status::internalError, kv::message::outOfMemory);

    calibration().curveRange = range;
    const CalVectors vectors = getCalVectors();
    std::ranges::copy(p, vectors.w.begin());
    std::ranges::copy(s, vectors.y.begin());
    calibration().curveLength = p.size();
    calibration().curveGeneration = storageGeneration();
}

CalRange& calCurveRange()
{
    return calibration().curveRange;
}

} // namespace wyx
