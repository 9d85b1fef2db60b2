// The instrument's end of the cable: enumeration, endpoints, packets and the faults of a transfer.
#pragma once

#include "simulator/Fault.hpp"
#include "simulator/Journal.hpp"
#include "simulator/Setup.hpp"
#include "simulator/Time.hpp"
#include "simulator/device/Firmware.hpp"
#include "simulator/device/Fpga.hpp"

#include <optional>
#include <span>

namespace sim {

struct PlannedFault {
    std::size_t skipped = 0;
    Fault fault = Fault::error;
    std::uint8_t status = 0;
};

class UsbPort {
public:
    UsbPort(UsbSetup& setup, Firmware& firmware, Fpga& fpga, Journal& journal)
        : setup_(setup), firmware_(firmware), fpga_(fpga), journal_(journal)
    {
    }

    bool isAttached() const;
    bool open();
    bool reset();
    void cycle();

    usblink::Transfer write(usblink::Endpoint endpoint, std::span<const std::uint8_t> bytes, Time timeOut);
    usblink::Transfer read(usblink::Endpoint endpoint, std::span<std::uint8_t> bytes, Time timeOut);
    bool vendorWrite(const VendorRequest& request);

    const std::string& lastError() const { return lastError_; }
    std::optional<PlannedFault>& plannedFault() { return plannedFault_; }

private:
    /// By the endpoint's place in the list.
    enum class Job { control, dataOut, commands, dataIn, replies, none };

    Job jobOf(usblink::Endpoint endpoint) const;

    /// Counts a transfer and lets its time pass. False when it ends here, as a failure.
    bool beginTransfer(Job job, Time timeOut);

    usblink::Transfer takePacket(std::span<const std::uint8_t> packet);
    usblink::Transfer givePacket(std::span<std::uint8_t> packet, Time timeOut);
    usblink::Transfer giveData(std::span<std::uint8_t> bytes, Time timeOut);
    void spoilReply();
    void forgetExchange();

    usblink::Transfer fail(const char* reason);
    usblink::Transfer failAfter(Time timeOut);

    UsbSetup& setup_;
    Firmware& firmware_;
    Fpga& fpga_;
    Journal& journal_;

    std::vector<std::uint8_t> command_;              ///< as far as it has arrived
    std::optional<std::vector<std::uint8_t>> reply_; ///< what is left to send, which may be an empty packet
    std::optional<PlannedFault> plannedFault_;
    std::optional<PlannedFault> damage_; ///< has struck, and waits for the reply or the data
    bool processorHalted_ = false;
    Time absentUntil_{};
    std::string lastError_;
    usblink::Transfer lastFailure_;
};

} // namespace sim
