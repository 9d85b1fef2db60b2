// The simulated instrument as Linux would show it to libusb: in sysfs, and as a device node that takes the
// requests of usbfs.
#pragma once

#include "transport/UsbDevice.hpp"

#include <umockdev.h>

#include <atomic>

namespace test {

/// The requests are served on umockdev's thread, while the thread that made one waits for it.
class EmulatedBus {
public:
    EmulatedBus();
    ~EmulatedBus();
    EmulatedBus(const EmulatedBus&) = delete;
    EmulatedBus& operator=(const EmulatedBus&) = delete;

    /// Gives the instrument a new address each time, as the kernel does.
    void plugIn(std::uint16_t vendor = 0x04B4, std::uint16_t product = 0x1004);
    void unplug();

    /// The file that stands for the device node, and whose mode counts for it.
    [[nodiscard]] std::string nodeFile() const;

    std::atomic<bool> claimedElsewhere = false;
    std::atomic<int> resets = 0;
    std::atomic<int> clearedHalts = 0;
    std::atomic<std::size_t> largestTransferBytes = 0;

private:
    using Data = std::shared_ptr<UMockdevIoctlData>;

    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, EmulatedBus* bus);

    // Each gives an errno, or 0.
    int serve(UMockdevIoctlClient* client);
    int claim(UMockdevIoctlClient* client);
    int submit(UMockdevIoctlData* argument);
    int discard();
    int reap(UMockdevIoctlData* argument);

    UMockdevTestbed* testbed_;
    UMockdevIoctlBase* handler_;
    std::unique_ptr<usblink::UsbDevice> instrument_;
    int address_ = 1;
    std::string node_;
    std::atomic<UMockdevIoctlClient*> claimant_ = nullptr;

    // libusb's blocking calls have one request in flight at a time.
    Data waiting_;
    Data finished_;
};

} // namespace test
