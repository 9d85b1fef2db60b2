// The FPGA's acquisition block: its length, its arming and what it reports.
#pragma once

#include "instrument/control/hardware/Channels.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace wyx {

void setAcquisitionLengths(std::uint32_t samples, std::uint32_t readOutStart);
void armAcquisition();

/// The samples per channel that were set last. The register can't be read back, so whatever may change it in
/// another way, such as a reset or a host's own write, makes the length unknown.
std::optional<std::uint32_t> knownAcquisitionLength();
void forgetAcquisitionLength();

void setDecimationRegister(std::uint8_t value);

/// Sets the decimation register for a sweep at the configured factor. Every read-out overwrites that
/// register, so each scan begins with this.
void selectSweepDecimation();

void setAcqParam4161(std::uint16_t value);
void setAcqParam4163(std::uint16_t value);

/// What was over range in the last acquisition. A flag is 0 or its own bit of the register, not 1.
struct ChannelStatus {
    std::uint8_t any = 0;
    std::array<std::uint8_t, channelCount> overRange{};

    [[nodiscard]] bool isPolarisationOverRange() const
    {
        return overRange[channel::p] != 0 || overRange[channel::s] != 0;
    }
};

ChannelStatus readChannelStatusFlags();

/// Waits for the armed acquisition to end. Throws -2 when the FPGA reports a time-out, or after 25 s.
void AcqData();

} // namespace wyx
