/*
 * Acquires all channels at once into the shared raw data buffer and reduces them to one mean for
 * each channel. measureChannelLevels averages what acquireAllChannels left in the buffer, and
 * findDcOffsets does the same with the laser off. A storage layout has to exist first.
 */
#include "instrument/control/acquisition/DetectorLevels.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/ScopeExit.hpp>
#include <KvCore/Timer.hpp>
#include <kvmath/array.hpp>
#include <wyx/acquisition.h>
#include <wyx/laser.h>

#include <algorithm>

namespace wyx {
namespace {

constexpr std::uint32_t levelSamples = 4096;
constexpr std::uint32_t laserSettlingMs = 2000;

constexpr std::uint8_t laserOff = 0;
constexpr std::uint8_t laserOn = 2;

} // namespace

void acquireAllChannels(std::uint32_t samplesPerChannel)
{
    armAcquisition();
    AcqData();
    RetrieveData(0, samplesPerChannel, allChannels);
}

ChannelLevels measureChannelLevels()
{
    acquireAllChannels(levelSamples);
    ChannelLevels levels{};
    for (std::uint8_t number = 0; number < channelCount; ++number)
        kvmath::avgArray(getChannelData(number).data(), levelSamples, &levels[number]);
    return levels;
}

ChannelLevels findDcOffsets()
{
    // Comes before the laser is touched, so a retrieval that doesn't fit is found without the two
    // waits of 2 s.
    checkRetrievalFits(levelSamples, allChannels);
    // Notes the state before the laser goes off. On a failure a laser that was on is switched on
    // again, and one that was off stays off.
    kv::ScopeExit relightAfterFailure([wasOn = getLaserState() != laserOff] {
        if (wasOn)
            setLaserState(laserOn);
    });
    kv::check(modules::hwApi, setLaserState(laserOff), "Failed to turn off laser");
    // Without this wait, light that is still fading would count towards the offsets.
    kv::kvsleep(laserSettlingMs);
    setDcOffsetRegisters();
    const ChannelLevels offsets = measureChannelLevels();
    kv::check(modules::hwApi, setLaserState(laserOn), "Failed to turn on laser");
    // Dismissed only once the laser is back on, so a failed switch-on gets a second try from the
    // guard.
    relightAfterFailure.dismiss();
    kv::kvsleep(laserSettlingMs);
    return offsets;
}

} // namespace wyx

extern "C" int GenericAcqData(uint32_t samplesPerChannel, float* samples, uint32_t* channelCount)
{
    return kv::guarded([&] {
        wyx::acquireAllChannels(samplesPerChannel);
        // The caller's array must hold this many floats, and the product is formed in size_t
        // before the multiplication can wrap at 32 bits.
        std::copy_n(wyx::getRawDataBuffer().begin(), std::size_t{samplesPerChannel} * wyx::channelCount,
                    samples);
        *channelCount = wyx::channelCount;
    });
}
