/*
 * Turns the loaded configuration into element and byte counts for the three storage layouts. Each
 * public function first makes sure that a scan size is configured, then derives its counts from
 * the profile and passes the byte sizes through one 32-bit range check. Nothing is allocated here.
 */
#include "instrument/control/acquisition/StorageSizes.hpp"

#include "instrument/control/hardware/Channels.hpp"
#include "instrument/control/profile/WlReference.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Truncate.hpp>

#include <complex>

namespace wyx {
namespace {

/// A scan reads no more than four of the channels at its full length.
constexpr std::size_t scanChannelCount = 4;

void requireScanSizes(const kv::Origin& origin)
{
    if (getRawScanSize() == 0)
        kv::fail(origin, kv::status::internalError,
                 "The storage can't be sized before a configuration is loaded.");
}

// Drops the fraction and logs the offending value before it throws, since the exception itself
// only speaks of memory.
std::uint32_t checkedSize(const kv::Origin& origin, double size)
{
    const auto whole = kv::truncateChecked<std::uint32_t>(size);
    if (!whole) {
        kv::logError(origin, "The configuration gives the raw data storage a size of ", size, ".");
        kv::fail(origin, kv::status::internalError, kv::message::outOfMemory);
    }
    return *whole;
}

std::size_t checkedBytes(const kv::Origin& origin, std::size_t bytes)
{
    return checkedSize(origin, static_cast<double>(bytes));
}

std::size_t powerOfTwoAtLeast(const kv::Origin& origin, double count)
{
    return toPowerOfTwo(checkedSize(origin, count), KVMATH_RADIX2_UP);
}

// Each sample needs 2 bytes in the transfer buffer and 4 in the raw buffer. For six channels of
// 1000 samples, that is 36000 bytes plus the work area.
SweepSizes sweepSizes(const kv::Origin& origin, std::size_t samplesPerChannel, std::size_t workAreaBytes)
{
    const std::size_t samples = channelCount * samplesPerChannel;
    return {samples, checkedBytes(origin, samples * (sizeof(std::int16_t) + sizeof(float)) + workAreaBytes)};
}

} // namespace

MeasurementSizes measurementSizes(const kv::Origin& origin, std::uint8_t slots, float calibrationLengthNs,
                                  bool noCal)
{
    requireScanSizes(origin);
    const ProfileRecord& record = profile();
    MeasurementSizes sizes{};
    sizes.rawSamples = scanChannelCount * record.rawScanSize;
    sizes.segmentFloats = 2 * std::size_t{record.maxRawMeasCount};
    // Without calibration, the transfer buffer and the calibration block keep their size of 0.
    if (!noCal) {
        // For 1000 points and a calibration length of half the trigger delay, this gives 2000,
        // rounded up to 2048; W and Y together then take 6144 floats.
        const double curvePoints =
            4.0 * record.maxRawMeasCount * calibrationLengthNs / record.actualTriggerDelayNs;
        sizes.transferSamples = sizes.rawSamples;
        sizes.calVectorFloats = calVectorShares * powerOfTwoAtLeast(origin, curvePoints);
    }
    // Every product is checked by itself, with the segments of all slots as one. The transfer
    // buffer and the temporary memory aren't part of this sum.
    for (const std::size_t floats : {sizes.rawSamples, slots * sizes.segmentFloats, sizes.calVectorFloats})
        sizes.workingSetBytes += checkedBytes(origin, floats * sizeof(float));
    return sizes;
}

SweepSizes genericSizes(const kv::Origin& origin)
{
    requireScanSizes(origin);
    const ProfileRecord& record = profile();
    const double extensionNm = record.daqExtensionNm;
    const WlRefWindow window = widestSweep(record.startNm, record.endNm, record.rangeNm + 2 * extensionNm);
    const double scale = positionScale(record.triggerDelayNs());
    // Positions go with the inverse of the wavelength, so the shorter end has the higher one and
    // the difference is positive. The extensions are taken off here and added below as points,
    // after the rounding to a power of two.
    const double swept = scale / (window.startNm + extensionNm) - scale / (window.endNm - extensionNm);
    const std::size_t extensions = checkedSize(origin, 2.0 * CfgGetDacExtendNumPts());
    return sweepSizes(origin, powerOfTwoAtLeast(origin, swept) + extensions, 0);
}

SweepSizes ofdrSizes(const kv::Origin& origin)
{
    requireScanSizes(origin);
    // The work area holds one complex double, 16 bytes, per measurement point.
    return sweepSizes(origin, getRawScanSize(), CfgGetMaxRawMeasCount() * sizeof(std::complex<double>));
}

} // namespace wyx
