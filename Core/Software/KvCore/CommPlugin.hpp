#pragma once

#include "CommBuffer.hpp"
#include "Plugin.hpp"
#include "Timer.hpp"

#include <iosfwd>
#include <span>

namespace kv {

/// A plug-in that carries messages to a device and back. Every operation throws when it fails.
///
/// A frame is a message with getHeaderSize() bytes before it and getTrailerSize() bytes after it, which are
/// the plug-in's to use.
class KV_API CommPlugin : public Plugin {
public:
    [[nodiscard]] virtual std::string getType() const = 0;
    virtual void connect(const Timeout& timeout) = 0;
    [[nodiscard]] virtual bool isConnected() const = 0;
    virtual void disconnect() = 0;
    [[nodiscard]] virtual std::size_t getHeaderSize() const = 0;
    [[nodiscard]] virtual std::size_t getTrailerSize() const = 0;

    virtual void send(std::span<std::uint8_t> frame, const Timeout& timeout) = 0;
    /// Receives one message into the frame and returns the message's length.
    virtual std::size_t recv(std::span<std::uint8_t> frame, const Timeout& timeout) = 0;

    /// An acquisition brings plain bytes into the buffer's data. Starting one only checks that they will fit.
    virtual void startAcquire(CommBuffer& buffer, std::size_t numBytes);
    virtual void finishAcquire(CommBuffer& buffer, std::size_t numBytes, const Timeout& timeout) = 0;

    /// Sends the first data bytes of the buffer with the caller's own header and trailer around them.
    void send(CommBuffer& buffer, std::size_t dataLength, std::size_t headerLength, std::size_t trailerLength,
              const Timeout& timeout);

    /// Receives a message of a header, n data bytes and a trailer, and returns n.
    std::size_t recv(CommBuffer& buffer, std::size_t headerLength, std::size_t trailerLength,
                     const Timeout& timeout);

private:
    [[nodiscard]] std::span<std::uint8_t> frameOf(CommBuffer& buffer, std::size_t before,
                                                  std::size_t after) const;
};

/// As in "USB plug-in UsbLink 0.9.0 (2001-01-01)".
KV_API std::ostream& operator<<(std::ostream& stream, const CommPlugin& plugin);

} // namespace kv
