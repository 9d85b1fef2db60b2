// The process's one simulated instrument, as a test sees it. It is there from the start with the default
// Setup, and loading this library puts the core library on a virtual clock.
#pragma once

#include "simulator/Fault.hpp"
#include "simulator/Journal.hpp"
#include "simulator/Setup.hpp"

#include <kv_api.h>

#include <chrono>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

namespace sim {

// Building and wiring

/// Replaces the instrument by a new one, just powered on, with a new EEPROM and an empty journal.
KV_API void setUp(const Setup& setup);

/// The instrument as it is. A change holds from the next sweep or transfer on and leaves the EEPROM alone,
/// as in `sim::setup().laser.wavelengthErrorNm = 0.1` or `sim::setup().usb.plugged = false`.
KV_API Setup& setup();

/// Puts this fibre on the front panel; `connect({})` leaves the port open.
KV_API void connect(const Fibre& fibre);

/// A new handle on the instrument's USB port, such as the simulated plug-in uses.
KV_API std::unique_ptr<usblink::UsbDevice> makeUsbDevice();

// The EEPROM

/// All 32 KiB, by address. The configuration text lies at 0x4000, the decimation bytes at 0x7000.
KV_API std::span<std::uint8_t> eeprom();

KV_API std::string eepromText();
KV_API void setEepromText(std::string_view text);

/// The value of a key in that text; empty when the key is missing.
KV_API std::string eepromValue(std::string_view key);
KV_API void setEepromValue(std::string_view key, std::string_view value);

// Looking inside

KV_API const Journal& journal();
KV_API void clearJournal();

/// What the host would read now from 1 to 4 consecutive registers, low byte first.
KV_API std::uint32_t peekRegister(std::uint16_t address, std::size_t bytes = 1);

/// Makes a register read as this value, whatever is written or happens, until it is released.
KV_API void forceRegister(std::uint16_t address, std::uint8_t value);
KV_API void releaseRegister(std::uint16_t address);

/// Channel 0 to 5 of the last acquisition as the converter stored it, with its sign inverted.
KV_API std::vector<std::int16_t> recordedSamples(std::size_t channel);

/// Replaces them, for a test of the read-out alone. This needs no acquisition before it.
KV_API void setRecordedSamples(std::size_t channel, std::vector<std::int16_t> samples);

KV_API bool laserIsOn();

/// Of motor 1 to 7, in steps from the home switch.
KV_API int motorPosition(int motor);
KV_API void setMotorPosition(int motor, int steps);

/// The real time spent inside the simulator's USB device so far, for benchmarks to subtract.
KV_API std::chrono::duration<double> timeSpent();

// Faults

inline constexpr std::uint8_t usbTimeOutStatus = 4;
inline constexpr std::size_t always = std::numeric_limits<std::size_t>::max();

/// Lets `skipped` transfers pass and spoils the next one. A register access takes two: command and reply.
KV_API void failTransfer(std::size_t skipped, Fault fault, std::uint8_t status = usbTimeOutStatus);

/// Whether that transfer is still to come.
KV_API bool faultIsPending();

/// Lets `skipped` firmware commands with this code pass, then answers `times` of them with the status alone.
KV_API void failCommand(std::uint8_t code, std::uint8_t status, std::size_t skipped = 0,
                        std::size_t times = 1);

/// The laser gives this reply to the next `times` texts that begin with the prefix, and doesn't obey them.
/// Several overrides for one text take their turns in the order given.
KV_API void overrideLaserReply(std::string_view prefix, std::string_view reply, std::size_t times = always);

/// Withdraws all that the three calls above have left waiting.
KV_API void clearFaults();

} // namespace sim
