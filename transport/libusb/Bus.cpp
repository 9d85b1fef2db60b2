#include "transport/libusb/Bus.hpp"

#include <KvCore/Text.hpp>
#include <KvCore/platform/System.hpp>

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>

namespace usblink {
namespace {

constexpr int interfaceNumber = 0;
constexpr const char* idVariable = "USBLINK_DEVICE";

struct DeviceId {
    std::uint16_t vendor;
    std::uint16_t product;

    bool operator==(const DeviceId&) const = default;
};

/// The micro-controller without firmware, and with it.
constexpr DeviceId bareId{0x04B4, 0x8613};
constexpr DeviceId runningId{0x04B4, 0x1004};

std::optional<std::uint16_t> parseHex(std::string_view digits)
{
    std::uint16_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value, 16);
    if (result.ec != std::errc{} || result.ptr != end)
        return std::nullopt;
    return value;
}

std::vector<DeviceId> wantedIds()
{
    const std::string setting = kv::platform::environmentVariable(idVariable);
    if (setting.empty())
        return {bareId, runningId};

    // A setting that doesn't read matches nothing: the default could be somebody else's device.
    if (const std::size_t colon = setting.find(':'); colon != std::string::npos) {
        const auto vendor = parseHex(setting.substr(0, colon));
        const auto product = parseHex(setting.substr(colon + 1));
        if (vendor && product)
            return {{*vendor, *product}};
    }
    throw BusError(kv::toText(idVariable, " is \"", setting, "\", which is not of the form vvvv:pppp."));
}

/// One context for all devices in use, so that the same device is the same libusb_device to each.
std::shared_ptr<libusb_context> sharedContext()
{
    static std::weak_ptr<libusb_context> current;
    auto context = current.lock();
    if (!context) {
        libusb_context* created = nullptr;
        checkLibusb("start", libusb_init(&created));
        context.reset(created, libusb_exit);
        current = context;
    }
    return context;
}

class Claim {
public:
    explicit Claim(const DeviceRef& device) : handle_(openDevice(device))
    {
        // The kernel's test driver binds to a micro-controller without firmware.
        libusb_set_auto_detach_kernel_driver(handle(), 1);
        checkLibusb("claim the interface", libusb_claim_interface(handle(), interfaceNumber));
    }

    ~Claim() { libusb_release_interface(handle(), interfaceNumber); }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    [[nodiscard]] libusb_device_handle* handle() const { return handle_.get(); }

private:
    DeviceHandle handle_;
};

} // namespace

BusError::BusError(const char* action, int libusbCode)
    : text(kv::toText("libusb could not ", action, ": ", libusb_strerror(libusbCode), ".")), code(libusbCode)
{
}

void checkLibusb(const char* action, long result)
{
    if (result < 0)
        throw BusError(action, static_cast<int>(result));
}

std::vector<DeviceRef> findInstruments()
{
    const std::vector<DeviceId> ids = wantedIds();
    const auto context = sharedContext();

    libusb_device** list = nullptr;
    const auto count = libusb_get_device_list(context.get(), &list);
    checkLibusb("list the devices", count);
    const std::shared_ptr<libusb_device*> owner(
        list, [context](libusb_device** devices) { libusb_free_device_list(devices, 1); });

    std::vector<DeviceRef> found;
    for (libusb_device* device : std::span(list, static_cast<std::size_t>(count))) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) == LIBUSB_SUCCESS &&
            std::ranges::count(ids, DeviceId{descriptor.idVendor, descriptor.idProduct}) != 0)
            found.emplace_back(owner, device);
    }
    return found;
}

DeviceHandle openDevice(const DeviceRef& device)
{
    libusb_device_handle* handle = nullptr;
    checkLibusb("open the device", libusb_open(device.get(), &handle));
    return {handle, [device](libusb_device_handle* open) { libusb_close(open); }};
}

DeviceHandle claimDevice(const DeviceRef& device)
{
    static std::weak_ptr<Claim> current;
    auto claim = current.lock();
    // An instrument that was plugged in again is another device, and the old claim is worth nothing.
    if (!claim || libusb_get_device(claim->handle()) != device.get()) {
        claim = std::make_shared<Claim>(device);
        current = claim;
    }
    return {claim, claim->handle()};
}

} // namespace usblink
