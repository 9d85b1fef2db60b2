// The USB device of the installed plug-in.
#include "transport/UsbDevice.hpp"
#include "transport/libusb/Bus.hpp"

#include <KvCore/Timer.hpp>

#include <algorithm>

namespace usblink {
namespace {

constexpr unsigned controlTimeoutMs = 10'000;
constexpr std::size_t initialTransferSizeBytes = 0x10000;
constexpr auto vendorRequestOut =
    static_cast<std::uint8_t>(LIBUSB_REQUEST_TYPE_VENDOR) | LIBUSB_RECIPIENT_DEVICE | LIBUSB_ENDPOINT_OUT;

DeviceRef firstInstrument()
{
    const std::vector<DeviceRef> instruments = findInstruments();
    if (instruments.empty())
        throw BusError("find the device", LIBUSB_ERROR_NO_DEVICE);
    return instruments.front();
}

std::vector<Endpoint> readEndpoints(libusb_device* device)
{
    libusb_config_descriptor* read = nullptr;
    checkLibusb("read the descriptors", libusb_get_active_config_descriptor(device, &read));
    const std::unique_ptr<libusb_config_descriptor, void (*)(libusb_config_descriptor*)> config(
        read, libusb_free_config_descriptor);

    std::vector<Endpoint> endpoints{Endpoint{}};
    if (config->bNumInterfaces == 0 || config->interface->num_altsetting == 0)
        return endpoints;
    const libusb_interface_descriptor& setting = *config->interface->altsetting;
    for (const libusb_endpoint_descriptor& endpoint : std::span(setting.endpoint, setting.bNumEndpoints))
        endpoints.push_back({endpoint.bEndpointAddress,
                             static_cast<TransferType>(endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK)});
    return endpoints;
}

class LibusbDevice final : public UsbDevice {
public:
    std::size_t attachedCount() override
    {
        std::size_t count = 0;
        attempt([&] { count = findInstruments().size(); });
        return count;
    }

    bool open() override
    {
        return attempt([this] {
            const DeviceRef device = firstInstrument();
            handle_ = claimDevice(device);
            endpoints_ = readEndpoints(device.get());
        });
    }

    bool reset() override
    {
        // A reset would take the instrument from another process in the middle of its measurement.
        if (error_.code == LIBUSB_ERROR_BUSY)
            return false;
        handle_.reset();
        return attempt([] {
            checkLibusb("reset the device", libusb_reset_device(openDevice(firstInstrument()).get()));
        });
    }

    void cyclePort() override
    {
        // This "fails" when the new firmware has other descriptors, or has left the bus by itself.
        libusb_reset_device(handle_.get());
    }

    [[nodiscard]] std::vector<Endpoint> endpoints() const override { return endpoints_; }

    void setTransferSize(std::size_t bytes) override { transferSizeBytes_ = bytes; }

    Transfer write(Endpoint endpoint, std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs) override
    {
        return transfer(endpoint, {forLibusb(bytes), bytes.size()}, timeoutMs);
    }

    Transfer read(Endpoint endpoint, std::span<std::uint8_t> bytes, std::uint32_t timeoutMs) override
    {
        return transfer(endpoint, bytes, timeoutMs);
    }

    bool vendorWrite(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                     std::span<const std::uint8_t> bytes) override
    {
        return attempt([&] {
            const auto length = static_cast<std::uint16_t>(bytes.size());
            const int written = libusb_control_transfer(handle_.get(), vendorRequestOut, request, value,
                                                        index, forLibusb(bytes), length, controlTimeoutMs);
            checkLibusb("make the request", written);
            if (written != length)
                throw BusError("The device took only part of the request.");
        });
    }

    [[nodiscard]] std::string lastError() const override { return error_.text; }

private:
    /// libusb has one signature for both directions, and doesn't write to what it sends.
    static std::uint8_t* forLibusb(std::span<const std::uint8_t> bytes)
    {
        return const_cast<std::uint8_t*>(bytes.data());
    }

    template <class Action>
    bool attempt(Action action)
    {
        try {
            action();
            return true;
        } catch (const BusError& error) {
            error_ = error;
            return false;
        }
    }

    /// In pieces, because Linux refuses to have more than about 16 MB in flight.
    Transfer transfer(Endpoint endpoint, std::span<std::uint8_t> bytes, std::uint32_t timeoutMs)
    {
        const kv::Timeout timeout(timeoutMs);
        for (std::size_t done = 0;;) {
            const auto piece = bytes.subspan(done, std::min(bytes.size() - done, transferSizeBytes_));
            // To libusb a time-out of 0 means for ever.
            const auto waitMs = static_cast<unsigned>(std::max<std::int64_t>(timeout.getRemaining(), 1));
            int moved = 0;
            int result = libusb_bulk_transfer(handle_.get(), endpoint.address, piece.data(),
                                              static_cast<int>(piece.size()), &moved, waitMs);
            done += static_cast<std::size_t>(moved);
            if (result == LIBUSB_SUCCESS) {
                if (done == bytes.size() || static_cast<std::size_t>(moved) < piece.size())
                    return {true, done};
                if (!timeout.isExpired())
                    continue;
                result = LIBUSB_ERROR_TIMEOUT;
            }
            // A stalled endpoint stays so until the host clears it.
            if (result == LIBUSB_ERROR_PIPE)
                libusb_clear_halt(handle_.get(), endpoint.address);
            error_ = BusError("finish the transfer", result);
            return {false, done, result != LIBUSB_ERROR_TIMEOUT};
        }
    }

    DeviceHandle handle_;
    std::vector<Endpoint> endpoints_;
    std::size_t transferSizeBytes_ = initialTransferSizeBytes;
    BusError error_{""};
};

} // namespace

std::unique_ptr<UsbDevice> createUsbDevice()
{
    return std::make_unique<LibusbDevice>();
}

} // namespace usblink
