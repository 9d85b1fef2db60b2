#include "simulator/usb/UsbPort.hpp"

#include <algorithm>
#include <utility>

namespace sim {
namespace {

using namespace std::chrono_literals;

// A message travels in packets of this header byte and up to 511 bytes, and ends with the first short one.
constexpr std::size_t packetBytes = 512;
constexpr std::uint8_t packetHeader = 1;

constexpr Time transferTime = 250us;
constexpr Time enumerationTime = 800ms;
constexpr Time vendorTimeOut = 1s;
constexpr double bulkBytesPerSecond = 40e6;

constexpr std::uint8_t firmwareLoadRequest = 0xA0;
constexpr std::uint16_t processorControlAddress = 0xE600;

constexpr const char* noDevice = "No such device";

} // namespace

bool UsbPort::isAttached() const
{
    return setup_.plugged && now() >= absentUntil_;
}

bool UsbPort::open()
{
    if (!isAttached())
        return fail(noDevice).succeeded;
    if (setup_.failingOpens > 0) {
        --setup_.failingOpens;
        return fail("Resource busy").succeeded;
    }
    return true;
}

bool UsbPort::reset()
{
    ++journal_.portResets;
    forgetExchange();
    return isAttached() || fail(noDevice).succeeded;
}

void UsbPort::cycle()
{
    ++journal_.portCycles;
    forgetExchange();
    absentUntil_ = now() + enumerationTime;
}

usblink::Transfer UsbPort::write(usblink::Endpoint endpoint, std::span<const std::uint8_t> bytes,
                                 Time timeOut)
{
    const Job job = jobOf(endpoint);
    if (!beginTransfer(job, timeOut))
        return lastFailure_;
    // No command of this firmware takes bulk data, so nobody empties that endpoint.
    if (job != Job::commands || processorHalted_)
        return failAfter(timeOut);
    return takePacket(bytes);
}

usblink::Transfer UsbPort::read(usblink::Endpoint endpoint, std::span<std::uint8_t> bytes, Time timeOut)
{
    const Job job = jobOf(endpoint);
    if (!beginTransfer(job, timeOut))
        return lastFailure_;
    if (job == Job::replies)
        return givePacket(bytes, timeOut);
    return job == Job::dataIn ? giveData(bytes, timeOut) : failAfter(timeOut);
}

bool UsbPort::vendorWrite(const VendorRequest& request)
{
    if (!beginTransfer(Job::control, vendorTimeOut))
        return false;
    journal_.vendorRequests.push_back(request);
    if (request.request != firmwareLoadRequest)
        return fail("Pipe error").succeeded;
    if (request.value == processorControlAddress && !request.data.empty())
        processorHalted_ = (request.data.front() & 1) != 0;
    return true;
}

UsbPort::Job UsbPort::jobOf(usblink::Endpoint endpoint) const
{
    const auto found = std::ranges::find(setup_.endpoints, endpoint.address, &usblink::Endpoint::address);
    if (found == setup_.endpoints.end())
        return Job::none;
    return std::min(static_cast<Job>(found - setup_.endpoints.begin()), Job::none);
}

bool UsbPort::beginTransfer(Job job, Time timeOut)
{
    ++journal_.transfers;
    letPass(transferTime);
    if (!isAttached())
        return fail(noDevice).succeeded;
    if (!plannedFault_ || plannedFault_->skipped-- > 0)
        return true;

    const PlannedFault struck = *std::exchange(plannedFault_, std::nullopt);
    const bool hasReply = job == Job::commands || job == Job::replies;
    if ((struck.fault == Fault::shortReply && (hasReply || job == Job::dataIn)) ||
        (struck.fault == Fault::firmwareStatus && hasReply)) {
        damage_ = struck;
        return true;
    }

    forgetExchange();
    if (job == Job::dataIn)
        fpga_.readOut().cancel();
    return (struck.fault == Fault::timeOut ? failAfter(timeOut) : fail("Input/Output Error")).succeeded;
}

usblink::Transfer UsbPort::takePacket(std::span<const std::uint8_t> packet)
{
    if (packet.empty() || packet.size() > packetBytes || packet.front() != packetHeader) {
        forgetExchange();
        return fail("Pipe error");
    }
    reply_.reset();
    command_.insert(command_.end(), packet.begin() + 1, packet.end());
    if (packet.size() < packetBytes) {
        if (damage_ && damage_->fault == Fault::firmwareStatus)
            reply_ = Firmware::bareReply(damage_->status);
        else
            reply_ = firmware_.answer(command_);
        command_.clear();
        spoilReply();
    }
    return {true, packet.size()};
}

usblink::Transfer UsbPort::givePacket(std::span<std::uint8_t> packet, Time timeOut)
{
    spoilReply();
    if (!reply_)
        return failAfter(timeOut);
    const std::size_t size = std::min(1 + reply_->size(), packetBytes);
    if (size > packet.size())
        return fail("Overflow");

    const auto payloadEnd = reply_->begin() + static_cast<std::ptrdiff_t>(size - 1);
    packet.front() = packetHeader;
    std::copy(reply_->begin(), payloadEnd, packet.begin() + 1);
    reply_->erase(reply_->begin(), payloadEnd);
    if (size < packetBytes)
        reply_.reset();
    return {true, size};
}

usblink::Transfer UsbPort::giveData(std::span<std::uint8_t> bytes, Time timeOut)
{
    const bool cutShort = std::exchange(damage_, std::nullopt).has_value();
    const std::size_t moved = fpga_.readOut().take(cutShort ? bytes.first(bytes.size() / 2) : bytes);
    if (cutShort)
        fpga_.readOut().cancel();
    if (moved == 0)
        return failAfter(timeOut);
    letPass(fromSeconds(static_cast<double>(moved) / bulkBytesPerSecond));
    return {true, moved};
}

void UsbPort::spoilReply()
{
    const auto damage = std::exchange(damage_, std::nullopt);
    if (!damage || !reply_ || reply_->empty())
        return;
    // The status stays last, so that a short reply can only be told by its length.
    const std::uint8_t status = damage->fault == Fault::firmwareStatus ? damage->status : reply_->back();
    if (damage->fault == Fault::shortReply)
        reply_->pop_back();
    if (!reply_->empty())
        reply_->back() = status;
}

void UsbPort::forgetExchange()
{
    command_.clear();
    reply_.reset();
    damage_.reset();
}

usblink::Transfer UsbPort::fail(const char* reason)
{
    lastError_ = reason;
    lastFailure_ = {.broken = true};
    return lastFailure_;
}

usblink::Transfer UsbPort::failAfter(Time timeOut)
{
    letPass(timeOut);
    lastError_ = "Operation timed out";
    lastFailure_ = {};
    return lastFailure_;
}

} // namespace sim
