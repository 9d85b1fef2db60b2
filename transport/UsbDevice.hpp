// All that UsbLink needs of USB. The installed plug-in links the libusb form; another build of it links a
// simulated device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace usblink {

/// By the value of the descriptor's attribute bits.
enum class TransferType : std::uint8_t { control, isochronous, bulk, interrupt };

struct Endpoint {
    std::uint8_t address = 0;
    TransferType type = TransferType::control;

    [[nodiscard]] bool isIn() const { return (address & 0x80) != 0; }
};

struct Transfer {
    bool succeeded = false; ///< false also for a transfer that reached its time-out
    std::size_t bytes = 0;
    bool broken = false; ///< it failed, and not by reaching its time-out
};

/// The first attached instrument. A failed operation leaves its reason in lastError(); destruction closes
/// the device.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;

    /// The instruments that are attached now, counted anew on each call.
    [[nodiscard]] virtual std::size_t attachedCount() = 0;

    [[nodiscard]] virtual bool open() = 0;
    virtual bool reset() = 0;

    /// Makes the device enumerate anew. This object is of no further use afterwards.
    virtual void cyclePort() = 0;

    /// Of the open device: the control endpoint, then those of the interface in descriptor order.
    [[nodiscard]] virtual std::vector<Endpoint> endpoints() const = 0;

    /// The most that is handed to the system at once; a larger transfer goes in pieces.
    virtual void setTransferSize(std::size_t bytes) = 0;

    /// Bulk transfers. A read ends early with a short packet. A time-out of 0 is the shortest there is.
    [[nodiscard]] virtual Transfer write(Endpoint endpoint, std::span<const std::uint8_t> bytes,
                                         std::uint32_t timeoutMs) = 0;
    [[nodiscard]] virtual Transfer read(Endpoint endpoint, std::span<std::uint8_t> bytes,
                                        std::uint32_t timeoutMs) = 0;

    /// A vendor request from the host to the device, on the control endpoint.
    [[nodiscard]] virtual bool vendorWrite(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                           std::span<const std::uint8_t> bytes) = 0;

    [[nodiscard]] virtual std::string lastError() const = 0;
};

/// Defined by the form of the device that the plug-in is linked with. Opens nothing yet.
std::unique_ptr<UsbDevice> createUsbDevice();

} // namespace usblink
