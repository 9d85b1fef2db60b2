#include "CommPlugin.hpp"

#include "Assert.hpp"

#include <ostream>

namespace kv {
namespace {

constexpr Module module{"Core/Software/KvCore/CommPlugin"};

} // namespace

void CommPlugin::startAcquire(CommBuffer& buffer, std::size_t numBytes)
{
    assertAtMost({module, "CommPlugin::startAcquire"}, "numBytes", numBytes, buffer.getData().size());
}

void CommPlugin::send(CommBuffer& buffer, std::size_t dataLength, std::size_t headerLength,
                      std::size_t trailerLength, const Timeout& timeout)
{
    assertAtMost({module, "CommPlugin::send"}, "dataLength", dataLength, buffer.getData().size());
    send(frameOf(buffer, headerLength, dataLength + trailerLength), timeout);
}

std::size_t CommPlugin::recv(CommBuffer& buffer, std::size_t headerLength, std::size_t trailerLength,
                             const Timeout& timeout)
{
    const std::size_t length =
        recv(frameOf(buffer, headerLength, buffer.getData().size() + trailerLength), timeout);
    if (length < headerLength + trailerLength)
        failCommunication({module, "CommPlugin::recv"}, "A reply of ", length,
                          " bytes is too short for its header and status.");
    return length - headerLength - trailerLength;
}

std::span<std::uint8_t> CommPlugin::frameOf(CommBuffer& buffer, std::size_t before, std::size_t after) const
{
    return buffer.getFrame(getHeaderSize() + before, after + getTrailerSize());
}

std::ostream& operator<<(std::ostream& stream, const CommPlugin& plugin)
{
    return stream << plugin.getType() << " plug-in " << plugin.getName() << ' '
                  << plugin.getVersion().toString();
}

} // namespace kv
