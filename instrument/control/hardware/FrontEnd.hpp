// The analog front end: gains, DACs, the trigger, and the register sets of each kind of measurement.
#pragma once

#include "instrument/control/hardware/Registers.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/front_end.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace wyx {

/// One selectable gain of the two polarisation channels.
struct GainStep {
    std::uint16_t sDac;
    std::uint16_t pDac;
    /// Two characters that mark an approximate step, then the gain in dB.
    std::string_view label;
    float linearGain;

    /// As in "12 dB".
    [[nodiscard]] std::string_view gainText() const { return label.substr(2); }
};

/// Takes the DAC values of all steps from the configuration. Nothing is sent.
void initGainTable(std::span<const std::uint16_t> sDacs, std::span<const std::uint16_t> pDacs);

/// The throwing form of setGainVectIndex. After a failure the selection is as it was.
std::uint8_t setGainVectorIndex(std::uint8_t index);

/// Back to a step that setGainVectorIndex gave. It is selected even after a failure, for settleGain to send.
void restoreGainStep(std::uint8_t index);

/// Sends the selected step again if the last change failed.
void settleGain();

/// Gives the body's result at this step, and brings the earlier step back on every way out.
template <class Body>
auto atGainStep(std::uint8_t index, Body body)
{
    kv::ScopeExit restore([earlier = setGainVectorIndex(index)] { restoreGainStep(earlier); });
    auto result = body();
    restore.finish();
    return result;
}

const GainStep& selectedGainStep();

/// The selected step's linear gain over that of step 0: what a scan divides by.
float selectedGainRatio();

Register GetDACaddr(std::uint8_t dacNumber);

/// Does nothing for a channel without a gain DAC.
void SetAdcChanGain(std::uint8_t channelNumber, std::uint16_t value);

void SetAcqStartTrigger(std::uint8_t mode, std::uint8_t polarity, std::uint8_t clockSource);

/// For channels 0 to 5.
void setCoupling(std::uint8_t channelNumber, bool coupling);
void setMultiplexer(bool state);

void initMeasurementRegisters();

/// These two also set the configuration's scan mode.
void setLongRangeRegisters();
void setStandardRangeRegisters();

void setDcOffsetRegisters();

/// Selects gain step 0; restoreMeasurementRegisters brings the earlier step back.
void setAlignmentRegisters();
void restoreMeasurementRegisters();

/// The same for a caller that may have failed before setAlignmentRegisters could note the step.
void restoreRegistersWithGain(std::uint8_t gainIndex);

/// For the start of a scan: makes good a change of gain, a change of mode or a restoring that failed on
/// its way. Otherwise it sends nothing.
void settleFrontEnd();

} // namespace wyx
