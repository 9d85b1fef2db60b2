/*
 * Plays the kernel's side of usbfs, so that libusb can talk to the simulated instrument without
 * hardware. plugIn() describes a device to umockdev, which then passes each ioctl on its node to
 * onIoctl() and on to serve(), whose result is an errno or 0. A submitted URB is carried out at
 * once and kept in finished_ until it is reaped, or in waiting_ if the instrument gave no answer;
 * discarding moves it from there to finished_. Each of the two has room for one URB. Claiming an
 * interface must come before submitting.
 */
#include "tests/transport/libusb/EmulatedBus.hpp"

#include "simulator/Instrument.hpp"

#include <KvCore/Bytes.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

namespace test {
namespace {

constexpr const char* sysfsPath = "/devices/usb1/1-1";
constexpr std::size_t setupBytes = 8;
constexpr std::uint8_t vendorRequestOut = 0x40;

/// The device, its configuration, its interface and the simulator's endpoints, in hexadecimal digits.
std::string descriptors(std::uint16_t vendor, std::uint16_t product)
{
    // The first endpoint in the list gets no descriptor and is not counted below. The list must
    // not be empty, or subspan(1) is undefined.
    const auto endpoints = std::span(sim::setup().usb.endpoints).subspan(1);
    // USB numbers are little-endian, so vendor 0x1234 is written as 3412.
    std::string digits = kv::formatText("12010002FFFFFF40%02X%02X%02X%02X000100000001", vendor & 0xFF,
                                        vendor >> 8, product & 0xFF, product >> 8);
    // The total length covers 9 bytes of configuration, 9 of interface and 7 for each endpoint:
    // four endpoints give 46, written 2E00. The high byte is fixed at zero, so the total must stay
    // below 256.
    digits += kv::formatText("0902%02zX000101008032", 18 + 7 * endpoints.size());
    digits += kv::formatText("09040000%02zXFF000000", endpoints.size());
    // The packet size 0002 reads as 0x0200, the 512 bytes that bulk endpoints have at the high
    // speed given in plugIn().
    for (const usblink::Endpoint endpoint : endpoints)
        digits += kv::formatText("0705%02X%02X000200", endpoint.address, static_cast<int>(endpoint.type));
    return digits;
}

/// A copy of the caller's memory behind the pointer at this offset. Changes go back when the request ends.
std::shared_ptr<UMockdevIoctlData> follow(UMockdevIoctlData* data, std::size_t offset, std::size_t bytes)
{
    return {umockdev_ioctl_data_resolve(data, offset, bytes, nullptr), umockdev_ioctl_data_unref};
}

template <class T>
T& contentOf(const std::shared_ptr<UMockdevIoctlData>& data)
{
    // The reference points into the copy and is good only while that copy is held.
    return *reinterpret_cast<T*>(data->data);
}

usblink::Transfer vendorRequest(usblink::UsbDevice& instrument, std::span<const std::uint8_t> bytes)
{
    kv::ByteReader setup(bytes);
    const auto type = setup.get<std::uint8_t>();
    const auto request = setup.get<std::uint8_t>();
    const auto value = setup.get<std::uint16_t>();
    const auto index = setup.get<std::uint16_t>();
    // The length is the last setup field, and reading it leaves the reader at the data.
    const auto data = setup.take(setup.get<std::uint16_t>());
    const bool taken = type == vendorRequestOut && instrument.vendorWrite(request, value, index, data);
    // The count leaves out the setup packet, as the kernel's does: a buffer of 12 bytes reports 4.
    // A refused request counts as broken, which submit() turns into a stall.
    return {taken, bytes.size() - setupBytes, !taken};
}

} // namespace

EmulatedBus::EmulatedBus() : testbed_(umockdev_testbed_new()), handler_(umockdev_ioctl_base_new())
{
    // The handler keeps this pointer, so the bus must stay at its address.
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(onIoctl), this);
}

EmulatedBus::~EmulatedBus()
{
    g_object_unref(testbed_);
    g_object_unref(handler_);
}

void EmulatedBus::plugIn(std::uint16_t vendor, std::uint16_t product)
{
    instrument_ = sim::makeUsbDevice();
    ASSERT_TRUE(instrument_->open());
    // Each plugging-in takes a new device number and so a new node, to which the handler has to be
    // attached again.
    node_ = kv::formatText("/dev/bus/usb/001/%03d", ++address_);
    // In the attributes, the escaped \n belongs to the value and the real one ends the line. The
    // devnum must match the node's number, as libusb finds the node by it.
    const std::string description = kv::toText(
        "P: ", sysfsPath, "\nN: ", node_.substr(std::strlen("/dev/")),
        "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device", "\nE: DEVNAME=", node_,
        "\nA: busnum=1\\n\nA: devnum=", address_,
        "\\n\nA: speed=480\\n\nA: bConfigurationValue=1\\n\nH: descriptors=", descriptors(vendor, product),
        "\n");
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_, description.c_str(), nullptr));
    ASSERT_TRUE(umockdev_testbed_attach_ioctl(testbed_, node_.c_str(), handler_, nullptr));
}

void EmulatedBus::unplug()
{
    const std::string path = kv::toText("/sys", sysfsPath);
    // The event goes out while the device still exists. With node_ empty afterwards, ioctls
    // through handles that are still open get ENODEV.
    umockdev_testbed_uevent(testbed_, path.c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, path.c_str());
    node_.clear();
    claimant_ = nullptr;
}

std::string EmulatedBus::nodeFile() const
{
    const std::unique_ptr<gchar, void (*)(gpointer)> root(umockdev_testbed_get_root_dir(testbed_), g_free);
    return root.get() + node_;
}

gboolean EmulatedBus::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, EmulatedBus* bus)
{
    const int error = bus->node_ == umockdev_ioctl_client_get_devnode(client) ? bus->serve(client) : ENODEV;
    umockdev_ioctl_client_complete(client, error == 0 ? 0 : -1, error);
    return TRUE;
}

int EmulatedBus::serve(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_GET_CAPABILITIES:
        // Given scatter-gather, libusb submits even a long bulk transfer as one URB, which suits
        // the single places for URBs here.
        contentOf<std::uint32_t>(follow(argument, 0, sizeof(std::uint32_t))) =
            USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_BULK_SCATTER_GATHER;
        return 0;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM:
        return claim(client);
    case USBDEVFS_RELEASEINTERFACE:
        claimant_ = nullptr;
        return 0;
    case USBDEVFS_RESET:
        ++resets;
        return 0;
    case USBDEVFS_CLEAR_HALT:
        ++clearedHalts;
        return 0;
    case USBDEVFS_SUBMITURB:
        return client == claimant_ ? submit(argument) : EBUSY;
    case USBDEVFS_DISCARDURB:
        return discard();
    case USBDEVFS_REAPURBNDELAY:
        return reap(argument);
    default:
        return ENODATA; // as for the kernel driver that there isn't
    }
}

int EmulatedBus::claim(UMockdevIoctlClient* client)
{
    // The same client may claim again; another one is turned away until the release.
    if (claimedElsewhere || (claimant_ != nullptr && claimant_ != client))
        return EBUSY;
    claimant_ = client;
    return 0;
}

int EmulatedBus::submit(UMockdevIoctlData* argument)
{
    const Data request = follow(argument, 0, sizeof(usbdevfs_urb));
    auto& urb = contentOf<usbdevfs_urb>(request);
    const auto length = static_cast<std::size_t>(urb.buffer_length);
    const Data buffer = follow(request.get(), offsetof(usbdevfs_urb, buffer), length);
    const std::span bytes(buffer->data, length);
    largestTransferBytes = std::max(largestTransferBytes.load(), length);

    const usblink::Endpoint endpoint{urb.endpoint, usblink::TransferType::bulk};
    const usblink::Transfer transfer = urb.type == USBDEVFS_URB_TYPE_CONTROL
                                           ? vendorRequest(*instrument_, bytes)
                                       : endpoint.isIn() ? instrument_->read(endpoint, bytes, 1)
                                                         : instrument_->write(endpoint, bytes, 1);
    // Set for unfinished transfers too, so a URB that is discarded later still tells how many
    // bytes had moved.
    urb.actual_length = static_cast<int>(transfer.bytes);
    urb.status = transfer.broken ? -EPIPE : 0;
    // The kernel knows no time-outs: what gets no answer waits until libusb takes it back.
    (transfer.succeeded || transfer.broken ? finished_ : waiting_) = request;
    // Submitting has succeeded even if the transfer broke; that error travels in the URB's status.
    return 0;
}

int EmulatedBus::discard()
{
    // This is also the answer when the URB has already finished and only needs reaping.
    if (!waiting_)
        return EINVAL;
    // The kernel's status for a URB taken back, which libusb reports as cancelled. The URB must
    // still be reaped.
    contentOf<usbdevfs_urb>(waiting_).status = -ENOENT;
    finished_ = std::exchange(waiting_, nullptr);
    return 0;
}

int EmulatedBus::reap(UMockdevIoctlData* argument)
{
    if (!finished_)
        return EAGAIN;
    // The caller gets the address of its own URB back. Clearing finished_ comes after that, and
    // makes the next reap answer EAGAIN.
    umockdev_ioctl_data_set_ptr(follow(argument, 0, sizeof(void*)).get(), 0, finished_.get());
    finished_ = nullptr;
    return 0;
}

} // namespace test
