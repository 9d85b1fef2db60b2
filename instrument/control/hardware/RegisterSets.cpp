// How the front end is set for each kind of measurement.
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>

namespace wyx {
namespace {

struct Trigger {
    std::uint8_t mode;
    std::uint8_t polarity;
    std::uint8_t clockSource;
};

/// The sweep starts the acquisition, and the trigger interferometer clocks it.
constexpr Trigger standardTrigger{.mode = 1, .polarity = 1, .clockSource = 0};
/// The sweep starts it, and samples are equally spaced in time.
constexpr Trigger longRangeTrigger{.mode = 1, .polarity = 1, .clockSource = 1};
/// It starts when armed, whatever the laser does.
constexpr Trigger freeRunningTrigger{.mode = 0, .polarity = 1, .clockSource = 1};

constexpr std::uint16_t measurementParam4161 = 5000;
constexpr std::uint16_t measurementParam4163 = 22000;

std::uint8_t gainIndexBeforeAlignment = 0;
/// The front end failed on its way to the set of the scan mode.
bool isHalfSet = false;

void setTrigger(const Trigger& trigger)
{
    SetAcqStartTrigger(trigger.mode, trigger.polarity, trigger.clockSource);
}

void setConfiguredGain(std::uint8_t channelNumber, float gain)
{
    SetAdcChanGain(channelNumber, kv::truncateTo<std::uint16_t>(gain));
}

/// A measurement wants only the fringes of S and P; an alignment wants their levels too.
enum class Coupling { dc, ac };

void couplePolarisationChannels(Coupling coupling)
{
    setCoupling(channel::s, coupling == Coupling::ac);
    setCoupling(channel::p, coupling == Coupling::ac);
}

void coupleAllChannels(Coupling ofPolarisation)
{
    couplePolarisationChannels(ofPolarisation);
    setCoupling(channel::auxiliary, false);
    setCoupling(channel::spinner, false);
    setMultiplexer(true);
}

} // namespace

void initMeasurementRegisters()
{
    setConfiguredGain(channel::reference, profile().triggerChannelGain);
    setConfiguredGain(channel::spinner, profile().spinChannelGain);
    setConfiguredGain(channel::auxiliary, profile().lmChannelGain);
    coupleAllChannels(Coupling::ac);
    setTrigger(standardTrigger);
    setAcqParam4163(measurementParam4163);
    setAcqParam4161(measurementParam4161);
}

void setLongRangeRegisters()
{
    CfgSetScanMode(WYX_SCAN_MODE_EXTENDED);
    kv::ScopeExit noteFailure([] { isHalfSet = true; });
    setTrigger(longRangeTrigger);
    SetAdcChanGain(channel::reference, 0);
    setMultiplexer(false);
    noteFailure.dismiss();
}

void setStandardRangeRegisters()
{
    // Long-range mode lasts until the way back has succeeded, so that is what the next scan has to find.
    kv::ScopeExit noteFailure([earlierMode = profile().scanMode] {
        CfgSetScanMode(earlierMode);
        isHalfSet = true;
    });
    CfgSetScanMode(WYX_SCAN_MODE_STANDARD);
    setTrigger(standardTrigger);
    setConfiguredGain(channel::reference, profile().triggerChannelGain);
    setMultiplexer(true);
    noteFailure.dismiss();
}

void setDcOffsetRegisters()
{
    coupleAllChannels(Coupling::dc);
    setTrigger(freeRunningTrigger);
}

void setAlignmentRegisters()
{
    gainIndexBeforeAlignment = setGainVectorIndex(0);
    couplePolarisationChannels(Coupling::dc);
    setTrigger(freeRunningTrigger);
}

void restoreMeasurementRegisters()
{
    restoreRegistersWithGain(gainIndexBeforeAlignment);
}

void restoreRegistersWithGain(std::uint8_t gainIndex)
{
    isHalfSet = true;
    restoreGainStep(gainIndex);
    couplePolarisationChannels(Coupling::ac);
    if (profile().scanMode == WYX_SCAN_MODE_STANDARD)
        setStandardRangeRegisters();
    else
        setLongRangeRegisters();
    isHalfSet = false;
}

void settleFrontEnd()
{
    if (isHalfSet)
        restoreRegistersWithGain(getGainVectIndex());
    settleGain();
}

} // namespace wyx
