// What the simulated instrument has been sent, in order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Command {
    std::uint8_t code = 0;
    std::array<std::uint8_t, 6> parameters{}; ///< the rest of the header
    std::vector<std::uint8_t> data{};

    bool operator==(const Command&) const = default;
};

struct RegisterWrite {
    std::uint16_t address = 0;
    std::uint8_t value = 0;

    bool operator==(const RegisterWrite&) const = default;
};

struct VendorRequest {
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::vector<std::uint8_t> data{};

    bool operator==(const VendorRequest&) const = default;
};

/// An acquisition as it really happened.
struct SweepRecord {
    double startNm = 0; ///< the wavelength of sample 0
    double stepGhz = 0; ///< the fall in optical frequency from one sample to the next; nominal when timed
    std::size_t samples = 0;
    bool timed = false; ///< sampled at 80 MS/s rather than by the trigger interferometer
};

struct Journal {
    std::vector<Command> commands;
    std::vector<RegisterWrite> registerWrites;
    std::vector<std::string> laserTexts;
    std::vector<VendorRequest> vendorRequests;
    std::vector<SweepRecord> sweeps;
    std::size_t transfers = 0; ///< bulk reads and writes and vendor requests, failed ones too
    std::size_t portResets = 0;
    std::size_t portCycles = 0;
};

} // namespace sim
