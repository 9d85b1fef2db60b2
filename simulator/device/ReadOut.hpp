// The way from the memory to the data endpoint.
#pragma once

#include "simulator/device/Recording.hpp"
#include "simulator/device/Registers.hpp"

#include <optional>
#include <span>

namespace sim {

class ReadOut {
public:
    /// The firmware opens the way for one read-out, whose count register must hold this number.
    void announce(std::uint32_t count);

    /// Sends nothing unless it was announced and there is a recording.
    void start(const RegisterFile& registers, Recording* recording);

    /// Returns the number of bytes, which is 0 once all have been taken.
    std::size_t take(std::span<std::uint8_t> bytes);

    void cancel() { *this = {}; }

private:
    std::optional<std::uint32_t> announced_;
    Samples words_;
    std::size_t bytesTaken_ = 0;
};

} // namespace sim
