// The New Focus 8700. Its entries give -1 when the laser can't be reached and throw what the laser reports.
#include "instrument/LogModules.hpp"
#include "instrument/control/laser/AsciiLaser.hpp"
#include "instrument/control/laser/LaserDriver.hpp"
#include "instrument/control/laser/SweepRange.hpp"

#include <wyx/profile.h>

#include <KvCore/Guard.hpp>

namespace wyx {
namespace {

// With the 100 tries of awaitCompletion this allows about half a second of waiting, plus the time
// that the exchanges take.
constexpr std::uint32_t pollIntervalMs = 5;
constexpr int stateReady = 1;
constexpr int stateWarmingUp = 2;
constexpr char acceptedMark = '*';

constexpr const char* notYetReady =
    "It has been detected that the laser is not yet ready to perform measurements.  Once it has reached an "
    "operational state, the laser will be initialized and the system will be enabled to operate normally.";

/// Whether the laser takes ranges in which to speed up and slow down, and the configuration asks for them.
bool usesAcceleration = false;

/// Ends a sequence of commands whose entry is to give -1. The error text is already set.
struct Unreachable : std::exception {};

// Only Unreachable becomes -1. What processResponse and requireCompletion throw passes through, so
// the laser's own complaint reaches the caller as an exception.
template <class Sequence>
int statusOf(Sequence&& sequence)
{
    try {
        sequence();
        return kv::status::ok;
    } catch (const Unreachable&) {
        return kv::status::internalError;
    }
}

// Turns a failure of the link into Unreachable. It is also the sender given to processResponse and
// awaitCompletion, so their "OPC?" questions end a sequence in the same way.
std::string send(ascii::LaserCommand command, ascii::Values values = {})
{
    try {
        return ascii::send(command, values);
    } catch (const kv::TraceException&) {
        throw Unreachable{};
    }
}

// For commands whose refusal matters. A reply that reports an illegal state leads to an "OPC?":
// the answer 2 gives the text about a laser not yet ready, any other the illegal condition.
void sendChecked(ascii::LaserCommand command, float value)
{
    ascii::processResponse(modules::newFocus8700, send(command, {value}), send, [](int state) {
        return state == stateWarmingUp ? notYetReady : ascii::message::illegalCondition;
    });
}

// The reply is dropped, so this notices a broken link but not a command that the laser refuses.
int statusOfCommand(ascii::LaserCommand command, ascii::Values values = {})
{
    return statusOf([&] { send(command, values); });
}

bool completes()
{
    bool complete = false;
    // The status is ignored on purpose: when the laser can't be reached, the flag keeps its false,
    // which callers see as not complete.
    statusOf([&] { complete = ascii::awaitCompletion(send, pollIntervalMs); });
    return complete;
}

void requireCompletion()
{
    if (!completes())
        kv::fail({modules::newFocus8700, "setWavelengthNF8700"}, kv::status::failed, notYetReady);
}

/// Gives whether the laser accepted that.
bool clearAcceleration()
{
    send("STACC %f", {0});
    return send("STDEC %f", {0}).starts_with(acceptedMark);
}

void initialise()
{
    send("ID?");
    if (!send("ID?").starts_with("New Focus")) {
        // Unreachable carries no text, so the error text has to be set before it is thrown.
        kv::setErrorText("The laser does not identify itself as a New Focus laser.");
        throw Unreachable{};
    }
    sendChecked("SPD %d", CfgGetSweepRate());
    send("NUM %d", {1});
    send("MODE %d", {2});
    send("DWL %d", {0});
    // The acceleration ranges that are cleared here are part of the wavelength setting.
    forgetHeldRange();
    // The order of the operands matters. clearAcceleration sends commands, and it must run even
    // when the configuration asks for no acceleration, or old ranges would stay in the laser.
    usesAcceleration = clearAcceleration() && CfgGetLaserAccel() != 0;
}

// The laser refuses a start beyond its stop, also between the two commands.
void sendLimits(SweepRange range)
{
    // Suppose the laser holds 1520 to 1570. For 1580 to 1600 the new start lies beyond the old
    // stop, so the stop goes first. For 1500 to 1510 the start goes first, as a stop of 1510 would
    // fall below the old start. An answer without a number counts as 0, and the stop goes first.
    const bool startFirst = range.startNm < kv::leadingNumber(send("STOP?")).value_or(0);
    if (startFirst)
        sendChecked("STR %f", range.startNm);
    sendChecked("STOP %f", range.endNm);
    if (!startFirst)
        sendChecked("STR %f", range.startNm);
}

void sendRange(SweepRange range)
{
    requireCompletion();
    // The old acceleration limits are wavelengths that belong to the old range, so they are
    // cleared before the range moves and set anew after it.
    if (usesAcceleration)
        clearAcceleration();
    sendLimits(range);
    if (usesAcceleration) {
        // The limit is sent as a wavelength, not as a width: a start of 1520 with 5 nm of
        // acceleration sends 1515.
        send("STACC %f", {range.startNm - CfgGetLaserAccel()});
        send("STDEC %f", {static_cast<float>(range.endNm + decelerationNm)});
    }
    // Moves the laser to the start of the range. The wait that follows keeps the entry from
    // returning before the laser is there.
    send("WAV %f", {range.startNm});
    requireCompletion();
}

int setWavelengthNF8700(float startNm, float endNm)
{
    const float accelerationNm = usesAcceleration ? CfgGetLaserAccel() : 0;
    return statusOf([&] { setRangeIfChanged({startNm, endNm}, accelerationNm, sendRange); });
}

int isReady(std::uint16_t* ready)
{
    *ready = 0;
    // Only the answer 1 counts as ready. Warming up, an answer without a number and an unreachable
    // laser all leave 0.
    return statusOf([&] { *ready = ascii::numberIn(send("OPC?")) == stateReady; });
}

int setState(std::uint8_t on)
{
    return statusOf([&] {
        // Set-up comes before the light: if any part of it throws, "LAZ 1" is never sent.
        // Switching off skips it and sends just the last two commands.
        if (on == 1) {
            initialise();
            sendChecked("INT %d", 0);
        }
        sendChecked("LAZ %d", on);
        send("POW %f", {CfgGetLaserPower()});
    });
}

int setPower(float powerMw)
{
    return statusOf([&] { sendChecked("POW %f", powerMw); });
}

int sweep()
{
    return statusOfCommand("SCAN");
}

int setSweepState(int state)
{
    if (state == sweepState::aborted)
        return statusOfCommand("ABORT");
    // States other than aborted and running are accepted without a command.
    return state == sweepState::running ? sweep() : kv::status::ok;
}

int setup(float firstPosition, std::uint32_t sampleCount, int)
{
    const SweepRange range = rangeOfSamples(firstPosition, sampleCount);
    const int status = setWavelengthNF8700(range.startNm, range.endNm);
    // The speed is sent only once the range has been taken. Otherwise the range's status is
    // returned as it is.
    return status == kv::status::ok ? statusOfCommand("SPD %d", {CfgGetSweepRate()}) : status;
}

} // namespace

LaserDriver newFocusDriver()
{
    // Both wavelength entries are the same function, since this driver applies no DAC extension.
    // getIDN and setSweepRate stay null, so their exports report an unsupported laser.
    return {.isReady = isReady,
            .setWavelength = setWavelengthNF8700,
            .setWLwithoutDacExtend = setWavelengthNF8700,
            .setState = setState,
            .setPower = setPower,
            .setSweepState = setSweepState,
            .setup = setup,
            .sweep = sweep,
            .reset = [] { return statusOfCommand("WAV %f", {requestedRange().startNm}); },
            .cleanup = doNothing,
            .poll = [] { return static_cast<int>(completes()); }};
}

} // namespace wyx
