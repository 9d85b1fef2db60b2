/*
 * Moves the three optical switches and reads their positions. A small table maps each switch to
 * its select bit, its position register and its nibble there, so that one routine serves them all.
 * A move selects the switch, writes the position, strobes, and blocks until the strobe register
 * reads 0 or ten seconds have passed. The C functions only name the switch and turn exceptions
 * into status codes.
 */
#include "instrument/control/hardware/Switches.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/hardware/RegisterAccess.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/switches.h>

#include <array>

namespace wyx {
namespace {

constexpr std::uint32_t switchTimeoutMs = 10'000;
constexpr unsigned positionBits = 0x0F;
// The strobe register must read 0 as a whole, so the poll waits on all eight bits.
constexpr std::uint8_t anyBit = 0xFF;

struct SwitchWiring {
    std::uint8_t select;
    Register position;
    // 0 for the low nibble, 4 for the high one.
    unsigned shift;
};

// The enumerator's value is the index, so the rows must stay in the order of OpticalSwitch.
const SwitchWiring& wiringOf(OpticalSwitch which)
{
    static constexpr std::array<SwitchWiring, 3> wirings{{
        {switchSelectBits::internalCalibration, Register::intCalSwitch, 0},
        {switchSelectBits::spinner, Register::spinMeasSwitches, 0},
        {switchSelectBits::measurement, Register::spinMeasSwitches, 4},
    }};
    return wirings[static_cast<std::size_t>(which)];
}

} // namespace

// Only the low four bits of the position count, so 17 moves to 1. For the measurement switch,
// position 2 is written as 2 << 4 = 0x20.
void moveSwitch(OpticalSwitch which, std::uint8_t position)
{
    const SwitchWiring& wiring = wiringOf(which);
    CypressFW().writeRegister(Register::switchSelect, wiring.select);
    // The other nibble is written as 0. Its switch is not selected, and stays where it is.
    CypressFW().writeRegister(wiring.position,
                              static_cast<std::uint8_t>((position & positionBits) << wiring.shift));
    // Comes last, as it starts the move with the selection and position already written.
    CypressFW().writeRegister(Register::moveSwitch, strobe);
    if (!pollUntilClear(Register::moveSwitch, anyBit, switchTimeoutMs))
        kv::fail(modules::wavelengthCal, kv::status::failed, "Timed out waiting for the optical switch.");
}

std::uint8_t readSwitchPosition(OpticalSwitch which)
{
    const SwitchWiring& wiring = wiringOf(which);
    // Shifts before it masks: a register value of 0x21 gives 1 for the spinner's switch and 2 for
    // the measurement's.
    return CypressFW().readRegister(wiring.position) >> wiring.shift & positionBits;
}

} // namespace wyx

using namespace wyx;

extern "C" int setIntCalSwitchPos(uint8_t position)
{
    return kv::guarded([&] { moveSwitch(OpticalSwitch::internalCalibration, position); });
}

extern "C" int getIntCalSwitchPos(uint8_t* position)
{
    return kv::guarded([&] { *position = readSwitchPosition(OpticalSwitch::internalCalibration); });
}

extern "C" int setSpinSwitchPos(uint8_t position)
{
    return kv::guarded([&] { moveSwitch(OpticalSwitch::spin, position); });
}

extern "C" int getSpinSwitchPos(uint8_t* position)
{
    return kv::guarded([&] { *position = readSwitchPosition(OpticalSwitch::spin); });
}

extern "C" int setMeasSwitchPos(uint8_t position)
{
    return kv::guarded([&] { moveSwitch(OpticalSwitch::measurement, position); });
}

extern "C" int getMeasSwitchPos(uint8_t* position)
{
    return kv::guarded([&] { *position = readSwitchPosition(OpticalSwitch::measurement); });
}
