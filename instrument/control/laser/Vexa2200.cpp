// The Vexa2200. Its entries throw every failure, of the laser or of the link.
#include "instrument/LogModules.hpp"
#include "instrument/control/laser/AsciiLaser.hpp"
#include "instrument/control/laser/LaserDriver.hpp"
#include "instrument/control/laser/SweepRange.hpp"

#include <wyx/profile.h>

#include <KvCore/Timer.hpp>

#include <array>

namespace wyx {
namespace {

using ascii::send;

// Used both while waiting for an operation to complete and between the questions during
// initialisation.
constexpr std::uint32_t pollIntervalMs = 10;
constexpr std::uint32_t switchingTimeMs = 3000;
constexpr std::uint32_t initialisationTimeoutMs = 120'000;

/// Whether a switch-on began and did not reach the configured power and rate.
constinit bool switchOnUnfinished = false;

struct LaserError {
    int code;
    const char* text;
};

// A code that is missing here is still a failure; checkErrorCode then reports it with a general
// text.
constexpr std::array laserErrors{
    LaserError{2, "Invalid command or parameter specified."},
    LaserError{23, "Too few gas cell lines for fit."},
    LaserError{24, "Wavelength fit operation failed."},
    LaserError{25, "Phase latch operation failed"},
    LaserError{26, "Finding of sweep range failed"},
    LaserError{27, "Locking of control loops failed."},
    LaserError{28, "Laser no longer locked."},
};

constexpr const char* wrongTemperature =
    "It has been detected that the laser is not at an appropriate temperature for performing measurements.  "
    "Once it has reached an operational state, the laser will be initialized and the system will be enabled "
    "to operate normally.";
constexpr const char* noLongerReady =
    "It has been detected that the laser is no longer ready to perform measurements.  Please re-calibrate "
    "the instrument to once again prepare the instrument to make measurements.";

// Any number but zero in the reply counts as yes.
bool affirms(ascii::LaserCommand question)
{
    return ascii::numberIn(send(question)) != 0;
}

// Only the first character counts, so whatever follows the 1 is ignored, and an empty reply means
// off.
bool isOn()
{
    return send("LAZ?").starts_with('1');
}

// For settings whose reply tells whether the laser took them. The last argument ignores the code
// that it is given, so every code it is asked about gets the same text.
void sendChecked(ascii::LaserCommand command, float value)
{
    ascii::processResponse(modules::vexa2200, send(command, {value}), send,
                           [](int) { return ascii::message::illegalCondition; });
}

void checkErrorCode()
{
    // A reply that doesn't begin with a number leaves this empty. That equals neither 0 nor a code
    // of the table, so it ends as an unknown error instead of passing for success.
    const std::optional<int> code = kv::leadingInteger(send("ERR?"));
    if (code == 0)
        return;
    for (const LaserError& error : laserErrors) {
        if (code == error.code)
            kv::fail(modules::vexa2200, kv::status::failed, "Code: ", error.code, " -- ", error.text);
    }
    kv::fail(modules::vexa2200, kv::status::failed, "An unknown error occurred during the laser operation.");
}

// The lock counts as lost only when the laser also goes off between the two questions.
bool hasLostLock()
{
    // A laser that is off has no lock to lose, so the lock isn't even asked for.
    if (!isOn())
        return false;
    const bool locked = affirms("LCK?");
    return !isOn() && !locked;
}

// Each failure throws, but the flag tells them apart: it stays 1 when the laser is merely busy,
// and becomes 0 when the temperature is wrong or the lock is lost.
int IsReadyVexa2200(std::uint16_t* ready)
{
    *ready = 1;
    if (!affirms("OPC?"))
        kv::fail(modules::vexa2200, kv::status::failed, "The laser is busy performing a previous operation");

    // The temperature comes first; the lock is asked for only if ATT? is affirmed.
    const char* fault = !affirms("ATT?") ? wrongTemperature : hasLostLock() ? noLongerReady : nullptr;
    if (fault != nullptr) {
        *ready = 0;
        kv::fail(modules::vexa2200, kv::status::failed, fault);
    }
    return kv::status::ok;
}

// For callers that need no flag: a laser that isn't ready reaches them as an exception.
void requireReady()
{
    std::uint16_t ready = 0;
    IsReadyVexa2200(&ready);
}

bool completes()
{
    return ascii::awaitCompletion(send, pollIntervalMs);
}

// The laser sweeps a little more than the range, which its two trigger wavelengths mark.
int setWavelengthVexa2200(float startNm, float endNm)
{
    const kv::Origin origin{modules::vexa2200};
    const auto sendRange = [&](SweepRange range) {
        requireReady();
        // With a range of 1523 to 1607 nm and an acceleration range of 1 nm, the sweep starts at
        // 1522 and stops at 1607.1, while the triggers mark 1523 and 1607.
        send("STR %f", {range.startNm - CfgGetLaserAccel()});
        if (!completes())
            kv::fail(origin, kv::status::failed, "Unable to set start wavelength");
        // Asked only after the operation has completed, so that the code covers the move to the
        // new start.
        checkErrorCode();
        sendChecked("STOP %f", static_cast<float>(range.endNm + decelerationNm));
        sendChecked("STRIG %f", range.startNm);
        sendChecked("ETRIG %f", range.endNm);
        // Still inside the sending: if this throws, setRangeIfChanged doesn't record the range as
        // held, and the next request sends all of it again.
        requireReady();
    };
    kv::withExplanation(
        origin,
        [&] {
            // The acceleration range shifts the STR value, so another one must cause a new setting
            // even when the range is the same.
            setRangeIfChanged({startNm, endNm}, CfgGetLaserAccel(), sendRange);
        },
        ascii::message::whileSettingRange);
    return kv::status::ok;
}

// Unlike the range, the power isn't remembered here, so each call sends it.
int setPowerVexa2200(float powerMw)
{
    kv::withExplanation(
        modules::vexa2200, [&] { sendChecked("POW %f", powerMw); },
        "Attempting to set power to a value outside the specified limits.");
    return kv::status::ok;
}

// The laser may not answer at all while it initialises.
bool hasInitialised()
{
    // Only a TraceException counts as "not yet"; anything else leaves through the caller. A
    // lasting failure of the link therefore shows up as the timeout of awaitInitialisation.
    try {
        return affirms("OPC?");
    } catch (const kv::TraceException&) {
        return false;
    }
}

void awaitInitialisation(const kv::Origin& origin)
{
    const kv::Timeout deadline(initialisationTimeoutMs);
    while (true) {
        const bool complete = hasInitialised();
        // Checked before the answer is used, so a laser that completes only after the deadline has
        // still timed out. It is checked between questions, so the last question can run past it.
        if (deadline.isExpired())
            kv::fail(origin, kv::status::failed, "Timeout occurred during laser initialization");
        if (complete)
            return;
        kv::kvsleep(pollIntervalMs);
    }
}

// Switches the laser on or off. Switching on also waits for the initialisation and then sets the
// configured power and rate, in that order.
int setStateVexa2200(std::uint8_t on)
{
    if (on == 1) {
        send("ID?");
        // The identification is asked for twice, and only the second reply is judged.
        if (!send("ID?").starts_with("Vexa"))
            kv::fail(modules::vexa2200, kv::status::failed,
                     "Identification string returned by laser is invalid.");
    }
    // A laser that is on already is left as it is, unless the last switch-on here failed half-way: the laser
    // may then be on at its own power and rate, and would measure other levels.
    const bool isOnAlready = isOn() && on == 1;
    if (isOnAlready && !switchOnUnfinished)
        return kv::status::ok;
    // Set before the first command that can throw, so that a failure on the way leaves it true and
    // the next switch-on doesn't return early. Switching off clears it.
    switchOnUnfinished = on != 0;
    if (!isOnAlready) {
        sendChecked("LAZ %d", on);
        // The wait applies to switching off as well.
        kv::kvsleep(switchingTimeMs);
    }
    if (on != 0) {
        // After a switch-on that failed half-way the laser may be on already. Then neither LAZ nor
        // the wait is repeated, and only the power and the rate are set again.
        if (!isOnAlready) {
            awaitInitialisation(modules::vexa2200);
            checkErrorCode();
        }
        setPowerVexa2200(CfgGetLaserPower());
        sendChecked("SPD %d", CfgGetSweepRate());
        // Reached only if neither setting threw.
        switchOnUnfinished = false;
    }
    return kv::status::ok;
}

// Starts the sweep without waiting for its end; the poll entry asks whether the laser has
// completed.
int sweep()
{
    send("SCAN");
    return kv::status::ok;
}

int setup(float firstPosition, std::uint32_t sampleCount, int)
{
    const SweepRange range = rangeOfSamples(firstPosition, sampleCount);
    setWavelengthVexa2200(range.startNm, range.endNm);
    // The rate isn't part of the remembered setting, so it goes out at each set-up, even when the
    // range was held and nothing else was sent.
    send("SPD %d", {CfgGetSweepRate()});
    return kv::status::ok;
}

} // namespace

// The poll entry gives 1 once the laser has completed and 0 if it did not. Both wavelength entries
// share one function, and with it the memory of the held range.
LaserDriver vexaDriver()
{
    return {
        .isReady = IsReadyVexa2200,
        .setWavelength = setWavelengthVexa2200,
        .setWLwithoutDacExtend = setWavelengthVexa2200,
        .setState = setStateVexa2200,
        .setPower = setPowerVexa2200,
        .setSweepState = [](int state) { return state == sweepState::running ? sweep() : kv::status::ok; },
        .setup = setup,
        .sweep = sweep,
        .reset = doNothing,
        .cleanup = doNothing,
        .poll = [] { return static_cast<int>(completes()); }};
}

} // namespace wyx
