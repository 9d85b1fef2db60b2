/*
 * Gives a host access to the two calibration records and fits a requested sweep into the band that
 * can be used. The fitting works in positions, which are inversely proportional to wavelength: the
 * low end of a band has the upper position. chooseBand() picks the limits from a record or the
 * configuration, and fitSweep() shifts the sweep within them and converts back. The setters write
 * straight into the records that the other functions read, and don't relist the scan ranges;
 * calcCalLimits() does that.
 */
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/MeasHeader.hpp"
#include "instrument/measurement/record/RecordLengths.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/array.hpp>
#include <kvmath/units.hpp>
#include <wyx/profile.h>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

constexpr float hostSmallestSpanNm = 0.5F;
constexpr std::uint8_t fastSweepMode = 1;

std::uint32_t parameter7For(float spanNm)
{
    constexpr float wideSpanNm = 80.0F;
    // The limit itself counts as wide: 79.9 nm gives 1000, 80 nm gives 4.
    return spanNm < wideSpanNm ? 1000 : 4;
}

bool sweepsFast()
{
    return CfgGetSweepMode() == fastSweepMode;
}

/// A fast sweep needs a longer run-up, so it may not reach down to the start of a record.
bool startsTooLow(const CalRange& record)
{
    return sweepsFast() && CfgGetStartWLFast() > record.startNm;
}

/// From a wavelength to its position, and back.
double across(double wavelengthOrPosition)
{
    // One division serves both ways, since scale / (scale / x) is x again. It also reverses the
    // order: a longer wavelength has a smaller position.
    return positionScale(CfgGetTriggerDelay()) / wavelengthOrPosition;
}

// The positions default to those of the two wavelengths. Members are initialised in the order of
// declaration, so the wavelengths must stay ahead of them.
struct Band {
    double lowNm;
    double highNm;
    double upperPosition = across(lowNm);
    double lowerPosition = across(highNm);
};

/// Its positions are those of the calibrated sweep, whose length is a power of two.
Band bandOf(const CalRange& record)
{
    // The record's own positions would begin below what a fast sweep may reach, so this band
    // starts at the fast limit and keeps the plain positions.
    if (startsTooLow(record))
        return {CfgGetStartWLFast(), record.endNm};
    Band band{record.startNm, record.endNm};
    double roundedSpanNm = 0;
    // Replaces only the two positions. The wavelengths keep the record's values, and fitSweep()
    // still clips its result to them.
    kvmath::calcIndexVals(band.lowNm, band.highNm - band.lowNm, &roundedSpanNm, &band.upperPosition,
                          &band.lowerPosition, double{CfgGetTriggerDelay()});
    return band;
}

// Asks in order of precedence: the selected record if useRecord is 1, then the calibration
// record's plain wavelengths if another record is selected, and otherwise the configured laser
// range. The DAC margin is taken off at both ends, except that a fast sweep has its own start.
Band chooseBand(std::uint8_t useRecord, std::uint8_t selector)
{
    if (useRecord == 1)
        return bandOf(calRecord(selector));
    if (selector != WYX_CAL_RECORD)
        return {calRecord().startNm, calRecord().endNm};
    const float lowNm = sweepsFast() ? CfgGetStartWLFast() : CfgGetStartWL() + CfgGetDacExtend();
    return {lowNm, CfgGetEndWL() - CfgGetDacExtend()};
}

struct FittedSweep {
    double wavelengthNm;
    double startNm;
    double endNm;
};

// Places a sweep of a power-of-two length so that it begins at the requested wavelength or is
// centred on it, then shifts it if it sticks out. Take a band from position 1000 to 9000 and 2048
// points centred on 8500: the upper end would be 9524, so it becomes 9000, the lower end 6952 and
// the returned centre lies at 7976. Centred on 1500, the lower end would be 476, so the sweep
// moves to 1000 to 3048.
FittedSweep fitSweep(const Band& band, double requestedNm, bool isStart, double spanNm)
{
    const double points = recordLengthOf(CfgGetTriggerDelay(), CfgGetStartWL(), CfgGetStartWL() + spanNm,
                                         KVMATH_RADIX2_NEAREST);
    const double wavelengthNm = std::max(requestedNm, band.lowNm);
    double upper = across(wavelengthNm) + (isStart ? 0 : points / 2);

    // Compares whole positions, so a difference within one sample doesn't shift the sweep.
    const bool startsBefore = std::trunc(band.upperPosition) < std::trunc(upper);
    const bool endsBehind = std::trunc(upper - points) < std::trunc(band.lowerPosition);
    if (startsBefore)
        upper = band.upperPosition;
    else if (endsBehind)
        upper = band.lowerPosition + points;

    // An unshifted sweep returns the requested wavelength, raised to the band's low end if need
    // be; a shifted one returns its new centre, even if a start was requested. A sweep longer than
    // the band is aligned with its low end, and the limits here clip the rest.
    return {startsBefore || endsBehind ? across(upper - points / 2) : wavelengthNm,
            std::max(across(upper), band.lowNm), std::min(across(upper - points), band.highNm)};
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" WyxCalRange* getCalRecord()
{
    return &calRecord();
}

extern "C" int setCalParameters(float startNm, float endNm, uint32_t parameter2, uint32_t parameter4,
                                uint8_t type, uint32_t /*unused*/, uint8_t selector)
{
    CalRange& record = calRecord(selector);
    record.startNm = startNm;
    record.endNm = endNm;
    // Rounds up to a power of two, whereas countSweepSamples() takes the nearest, so the two can
    // differ for the same range.
    record.pointCount = recordLengthOf(CfgGetTriggerDelay(), startNm, endNm, KVMATH_RADIX2_UP);
    record.type = type;
    record.parameter2 = parameter2;
    record.parameter4 = parameter4;
    record.parameter6 = 1;
    // Needs the new start and end, so it follows their assignment.
    record.parameter7 = parameter7For(record.spanNm());
    return kv::status::ok;
}

extern "C" int getCalParameters_sgl(float* startNm, uint32_t* parameter2, float* vectorLengthNs,
                                    uint32_t* parameter4, float* baseNm, float* spansNm, uint32_t* rangeCount,
                                    uint32_t* parameter6, uint32_t* parameter7, uint8_t* type,
                                    const void* /*unused*/, uint8_t selector, char* date, float* reserved,
                                    float* centreNm)
{
    const CalRange& record = calRecord(selector);
    *startNm = record.startNm;
    *parameter2 = record.parameter2;
    *vectorLengthNs = record.vectorLengthNs;
    *parameter4 = record.parameter4;
    *baseNm = record.baseNm;
    // The host's array needs room for each listed span; the number is reported through rangeCount.
    std::ranges::copy(record.spansNm, spansNm);
    *rangeCount = static_cast<uint32_t>(record.spansNm.size());
    *parameter6 = record.parameter6;
    *parameter7 = record.parameter7;
    *type = record.type;
    *reserved = 0;
    *centreNm = record.centreNm();
    // Only the date is guarded. If formatting it fails, the other outputs have already been
    // written.
    return kv::guarded([&] { kv::copyText({date, WYX_DATE_TEXT_BYTES}, formatDate(record.time)); });
}

// Returns -1 for an unknown index. Integers pass through float, which is exact up to 16777216;
// beyond that, only some are, among them the powers of two.
extern "C" float getCalParam(int32_t index, uint8_t selector)
{
    const CalRange& record = calRecord(selector);
    switch (index) {
    case WYX_CAL_START:
        return record.startNm;
    case WYX_CAL_POINT_COUNT:
        return static_cast<float>(record.pointCount);
    case WYX_CAL_PARAMETER_2:
        return static_cast<float>(record.parameter2);
    case WYX_CAL_VECTOR_LENGTH:
        return record.vectorLengthNs;
    case WYX_CAL_PARAMETER_4:
        return static_cast<float>(record.parameter4);
    case WYX_CAL_TYPE:
        return record.type;
    case WYX_CAL_PARAMETER_6:
        return static_cast<float>(record.parameter6);
    case WYX_CAL_PARAMETER_7:
        return static_cast<float>(record.parameter7);
    case WYX_CAL_BASE:
        return record.baseNm;
    case WYX_CAL_CENTRE:
        return record.centreNm();
    case WYX_CAL_END:
        return record.endNm;
    case WYX_CAL_SPAN:
        return record.spanNm();
    default:
        return -1;
    }
}

extern "C" int setCalParam(uint32_t index, float value, uint8_t selector)
{
    CalRange& record = calRecord(selector);
    const auto whole = kv::truncateTo<uint32_t>(value);
    switch (index) {
    case WYX_CAL_START:
        record.startNm = value;
        break;
    case WYX_CAL_POINT_COUNT:
        record.pointCount = whole;
        break;
    case WYX_CAL_PARAMETER_2:
        record.parameter2 = whole;
        break;
    case WYX_CAL_VECTOR_LENGTH:
        record.vectorLengthNs = value;
        break;
    case WYX_CAL_PARAMETER_4:
        record.parameter4 = whole;
        break;
    case WYX_CAL_TYPE:
        record.type = static_cast<uint8_t>(whole);
        break;
    case WYX_CAL_PARAMETER_6:
        record.parameter6 = whole;
        break;
    case WYX_CAL_PARAMETER_7:
        record.parameter7 = whole;
        break;
    case WYX_CAL_BASE:
        record.baseNm = value;
        break;
    // Centre, end and span can be read with getCalParam() but not set here: their indices change
    // nothing and still return ok.
    default:
        break;
    }
    return kv::status::ok;
}

extern "C" int calcCalLimits(uint8_t selector)
{
    return kv::guarded([&] { calRecord(selector).listRanges(hostSmallestSpanNm); });
}

extern "C" uint32_t getRangeSelectionIndex(uint8_t selector)
{
    const CalRange& record = calRecord(selector);
    const uint32_t nearest = kvmath::findClosest(record.spansNm.data(), record.spanNm(),
                                                 static_cast<uint32_t>(record.spansNm.size()));
    // Part of the record can't be swept fast, so the next smaller range is chosen. With spans of
    // 10, 20 and 40 nm and a record of 38 nm, index 2 becomes 1; index 0 stays.
    return nearest > 0 && startsTooLow(record) ? nearest - 1 : nearest;
}

extern "C" int coerceWL_ZYR_sgl(float wavelengthNm, uint8_t isStart, float spanNm, uint8_t useRecord,
                                float* coercedNm, float* startNm, float* endNm, uint8_t selector)
{
    return kv::guarded([&] {
        // The outputs are written after the fit has succeeded, so a failure leaves them untouched.
        const FittedSweep sweep =
            fitSweep(chooseBand(useRecord, selector), wavelengthNm, isStart != 0, spanNm);
        *coercedNm = static_cast<float>(sweep.wavelengthNm);
        *startNm = static_cast<float>(sweep.startNm);
        *endNm = static_cast<float>(sweep.endNm);
    });
}
