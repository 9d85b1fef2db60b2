// Finds instruments through libusb and holds their interface.
#pragma once

#include <libusb.h>

#include <memory>
#include <string>
#include <vector>

namespace usblink {

using DeviceRef = std::shared_ptr<libusb_device>;
using DeviceHandle = std::shared_ptr<libusb_device_handle>;

/// What libusb refused, and why.
struct BusError {
    BusError(const char* action, int libusbCode);
    explicit BusError(std::string description) : text(std::move(description)) {}

    std::string text;
    int code = LIBUSB_ERROR_OTHER;
};

/// Throws BusError for a result of libusb that is an error code.
void checkLibusb(const char* action, long result);

// The functions below throw BusError. What they return keeps libusb initialised for as long as it lives.

/// The attached devices whose id is USBLINK_DEVICE ("vvvv:pppp"), or else one of the micro-controller's own.
std::vector<DeviceRef> findInstruments();

DeviceHandle openDevice(const DeviceRef& device);

/// Opens the device and claims its interface, which keeps other processes away from it. The system gives a
/// claim only once, so all who ask in this process share it until the last has let go.
DeviceHandle claimDevice(const DeviceRef& device);

} // namespace usblink
