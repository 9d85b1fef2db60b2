// The simulated instrument on the bench, for tests that work below the measurement interface.
#pragma once

#include "instrument/control/hardware/FrontEnd.hpp"
#include "simulator/Instrument.hpp"
#include "tests/support/Failures.hpp"

#include <KvCore/Bytes.hpp>
#include <KvCore/Timer.hpp>
#include <wyx/configuration.h>
#include <wyx/hardware.h>
#include <wyx/laser.h>
#include <wyx/profile.h>
#include <wyx/storage.h>

namespace test {

/// Powers a new instrument on and connects to it. Nothing is configured, and the journal is empty.
inline void connectInstrument(const sim::Setup& setup = {})
{
    sim::setUp(setup);
    require(initCypress());
    sim::clearJournal();
}

/// The same, and ready to sweep: configured from its EEPROM, with the measurement storage and the laser on.
inline void prepareInstrument(const sim::Setup& setup = {})
{
    connectInstrument(setup);
    require(LoadConfiguration());
    require(setLaserType(CfgGetLaserType()));
    wyx::initMeasurementRegisters();
    require(CreateRawDataStorageZYR(6, 1, 0));
    require(setLaserState(1));
    sim::clearJournal();
}

/// Registers in hexadecimal: "4531=E8 4532=03" is one write and "4502?" a read. Then "next 1008 65000" for
/// the announcement of a read-out, "laser", or the bare command code.
inline std::string describe(const sim::Command& command)
{
    kv::ByteReader data(command.data);
    kv::ByteReader parameters(command.parameters);
    std::string text;
    switch (command.code) {
    case 0x01:
    case 0x02:
        while (data.remaining() > 0) {
            text += kv::formatText(" %04X", data.get<std::uint16_t>());
            text += command.code == 0x01 ? kv::formatText("=%02X", data.get<std::uint8_t>()) : "?";
        }
        return std::string(kv::trimmed(text));
    case 0x0B:
        return "laser";
    case 0x0D:
        text = kv::toText("next ", parameters.get<std::uint32_t>());
        return kv::toText(text, " ", parameters.get<std::uint16_t>());
    default:
        return kv::formatText("code %02X", command.code);
    }
}

using Texts = std::vector<std::string>;

/// The commands since the last call, described; one that is repeated, as in a poll, appears once. Empties the
/// journal.
inline Texts takeCommands()
{
    Texts texts;
    for (const sim::Command& command : sim::journal().commands) {
        if (std::string text = describe(command); texts.empty() || texts.back() != text)
            texts.push_back(std::move(text));
    }
    sim::clearJournal();
    return texts;
}

/// The milliseconds that the action takes on the virtual clock.
template <class Action>
std::int64_t durationMs(Action&& action)
{
    const std::int64_t startMs = kv::Timer::tickCountMs();
    action();
    return kv::Timer::tickCountMs() - startMs;
}

} // namespace test
