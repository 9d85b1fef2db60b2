// The host's handle on the simulated instrument's port.
#include "simulator/Hardware.hpp"
#include "simulator/Instrument.hpp"

namespace sim {
namespace {

using Milliseconds = std::chrono::milliseconds;

// Passes on the simulator's clock for each count of the devices.
constexpr Milliseconds deviceCountTime{1};

/// Books the real time of its life as spent in the simulator.
class Stopwatch {
public:
    // Adding up in the destructor books the time on any way out of a transfer. The steady clock
    // measures real time, which the simulator's own clock need not follow.
    ~Stopwatch() { hardware().timeSpent += std::chrono::steady_clock::now() - start_; }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class UsbHandle final : public usblink::UsbDevice {
public:
    std::size_t attachedCount() override
    {
        // The wait comes before the look at the port, so a caller that polls for the device moves
        // the clock on by 1 ms with each call.
        letPass(deviceCountTime);
        return port().isAttached() ? 1 : 0;
    }

    bool open() override
    {
        open_ = port().open();
        return open_;
    }

    bool reset() override { return port().reset(); }

    void cyclePort() override
    {
        port().cycle();
        // Cycling the port closes this handle too, so transfers are refused until open() succeeds
        // again.
        open_ = false;
    }

    std::vector<usblink::Endpoint> endpoints() const override
    {
        return open_ ? hardware().setup.usb.endpoints : std::vector<usblink::Endpoint>{};
    }

    void setTransferSize(std::size_t) override {}

    usblink::Transfer write(usblink::Endpoint endpoint, std::span<const std::uint8_t> bytes,
                            std::uint32_t timeoutMs) override
    {
        const Stopwatch stopwatch;
        // A closed handle doesn't reach the port and answers with a default transfer.
        return open_ ? port().write(endpoint, bytes, Milliseconds{timeoutMs}) : usblink::Transfer{};
    }

    usblink::Transfer read(usblink::Endpoint endpoint, std::span<std::uint8_t> bytes,
                           std::uint32_t timeoutMs) override
    {
        const Stopwatch stopwatch;
        return open_ ? port().read(endpoint, bytes, Milliseconds{timeoutMs}) : usblink::Transfer{};
    }

    bool vendorWrite(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                     std::span<const std::uint8_t> bytes) override
    {
        return open_ && port().vendorWrite({request, value, index, {bytes.begin(), bytes.end()}});
    }

    std::string lastError() const override
    {
        // The fixed text appears only if the handle is closed and the port has no message, so
        // after a failed open() a reason left by the port still shows.
        return open_ || !port().lastError().empty() ? port().lastError() : "The device is not open";
    }

private:
    static UsbPort& port() { return hardware().port; }

    bool open_ = false;
};

} // namespace

std::unique_ptr<usblink::UsbDevice> makeUsbDevice()
{
    return std::make_unique<UsbHandle>();
}

} // namespace sim
