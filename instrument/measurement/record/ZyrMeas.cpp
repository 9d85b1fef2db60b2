// The record's life and its place in the raw-data storage.
#include "instrument/measurement/record/ZyrMeas.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"

#include <algorithm>
#include <utility>

namespace wyx {
namespace {

/// `count` values of the raw-data buffer from an offset on, where there is room for at most `room`.
std::span<float> scratch(std::size_t offset, std::size_t count, std::size_t room)
{
    const std::span<float> buffer = getRawDataBuffer();
    if (count > room || offset + count > buffer.size())
        kv::fail({modules::zyrMeas, "ZyrMeas::workViews"}, kv::status::failed,
                 "The work arrays have no room for ", count, " values.");
    return buffer.subspan(offset, count);
}

} // namespace

ZyrMeas& ZyrMeas::operator=(const ZyrMeas& source)
{
    if (&source == this)
        return *this;
    requireCapacity(source.valueCount());
    header = MeasHeader(source.header); // whole, or not at all when memory runs out
    valueCount_ = source.valueCount();
    loaded_ = source.isLoaded();
    if (loaded_) {
        std::ranges::copy(source.sArray(), sArray().begin());
        std::ranges::copy(source.pArray(), pArray().begin());
    }
    return *this;
}

void ZyrMeas::bindStorage(std::uint8_t segment)
{
    const std::span<float> values = getTraceSegment(segment);
    if (values.empty())
        kv::fail({modules::zyrMeas, "ZyrMeas::bindStorage"}, kv::status::failed,
                 "There is no storage for trace ", segment, ".");
    reset();
    header.fileName.clear();
    binding_ = Binding{segment, storageGeneration()};
    std::ranges::fill(values, 1.0F);
}

void ZyrMeas::reset()
{
    MeasHeader fresh;
    fresh.fileName = std::move(header.fileName);
    fresh.zeroDelayIndex = header.zeroDelayIndex;
    fresh.acquisitionTime = header.acquisitionTime;
    fresh.calibrationTime = header.calibrationTime;
    fresh.calibrationTime.wYear = 0;

    header = std::move(fresh);
    valueCount_ = 0;
    loaded_ = false;
}

std::uint32_t ZyrMeas::capacity() const
{
    return static_cast<std::uint32_t>(segmentValues().size() / 2);
}

void ZyrMeas::requireCapacity(std::uint64_t valueCount) const
{
    if (valueCount > capacity())
        kv::fail({modules::zyrMeas, "ZyrMeas::requireCapacity"}, kv::status::failed, "A measurement of ",
                 valueCount, " points does not fit the storage, which was allocated for ", capacity(), ".");
}

void ZyrMeas::setValueCount(std::uint64_t count)
{
    requireCapacity(count);
    valueCount_ = static_cast<std::uint32_t>(count);
}

Traces ZyrMeas::workViews(std::size_t count) const
{
    const std::size_t room = capacity() / 2;
    const auto view = [&](std::size_t index) { return scratch(index * room, count, room); };
    return {{view(0), view(1)}, {view(2), view(3)}};
}

std::span<float> ZyrMeas::extraWorkArray(std::size_t count) const
{
    const std::size_t lastView = 3 * std::size_t{capacity() / 2};
    return scratch(lastView + capacity(), count, capacity());
}

std::span<float> ZyrMeas::segmentValues() const
{
    if (!binding_ || binding_->storageGeneration != storageGeneration())
        return {};
    return getTraceSegment(binding_->segment);
}

std::span<float> ZyrMeas::array(Polarisation polarisation) const
{
    return segmentValues().subspan(polarisation == Polarisation::s ? 0 : capacity(), valueCount());
}

} // namespace wyx
