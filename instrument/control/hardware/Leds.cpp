/*
 * Switches single LEDs through one shared register with a bit for each, by way of writeBit, so
 * that the other LEDs keep their state.
 */
#include "instrument/control/hardware/Leds.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/hardware/RegisterAccess.hpp"

#include <KvCore/Guard.hpp>

namespace wyx {
namespace {

void setLed(Led led, bool on)
{
    writeBit(Register::leds, static_cast<unsigned>(led), on);
}

} // namespace

void SetLaserStateIndicator(bool on)
{
    kv::check(modules::hwApi, kv::guarded([&] { setLed(Led::laserOn, on); }), "Failed to set LED");
}

LedIndicator::LedIndicator(Led led, bool whileHeld, bool onRelease) : led_(led), onRelease_(onRelease)
{
    setLed(led, whileHeld);
}

// Runs only if the constructor succeeded. The quiet guard is needed because an exception that left
// a destructor would end the program.
LedIndicator::~LedIndicator()
{
    kv::guardedQuietly([this] { setLed(led_, onRelease_); });
}

} // namespace wyx

using namespace wyx;

extern "C" int SetLED(uint8_t led, uint8_t on)
{
    if (led >= ledCount)
        return kv::refuse(kv::status::badArgument, "There is no LED ", led, ".");
    return kv::guarded([&] { setLed(Led{led}, on != 0); });
}

extern "C" int getZYR_HW_State(uint8_t* on)
{
    // Any lit LED counts, not one in particular: a register value of 0x04 gives 1.
    return kv::guarded([&] { *on = CypressFW().readRegister(Register::leds) != 0; });
}

extern "C" int ZYR_HW_On()
{
    // Stays 0 when the read fails, so a failure looks like off.
    uint8_t on = 0;
    getZYR_HW_State(&on);
    return on;
}
