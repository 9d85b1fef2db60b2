#pragma once

#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "simulator/Instrument.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/hardware.h>
#include <wyx/profile.h>

#include <KvCore/Timer.hpp>

namespace test {

/// A connected instrument with one of the lasers that take text commands, its driver registered.
class LaserBench : public testing::Test {
protected:
    using Texts = std::vector<std::string>;

    static void install(sim::LaserType type)
    {
        sim::setUp({.laser = {.type = type}});
        ASSERT_TRUE(succeeds(initCypress()));
        wyx::ProfileRecord& profile = wyx::profile();
        profile.actualTriggerDelayNs = 387.5;
        profile.laserPowerMw = 7.5;
        profile.normalAccelRangeNm = 1;
        profile.fastAccelRangeNm = 9;
        profile.sweepRateNmPerS = 12.9f;
        ASSERT_TRUE(succeeds(setLaserType(static_cast<std::uint8_t>(type))));
    }

    static void switchOn()
    {
        ASSERT_TRUE(succeeds(setLaserState(1)));
        sim::clearJournal();
    }

    /// A first position of c / 4 starts at four times the trigger delay: this sweeps from 1550 to 1560 nm.
    static int setUpSweep()
    {
        return kv::guarded([] { return wyx::setupLaser(74948112.0f, 480437, 0); });
    }

    /// What the laser was sent since the last call.
    static Texts sent()
    {
        Texts texts = sim::journal().laserTexts;
        sim::clearJournal();
        return texts;
    }

    /// Lets so many more texts through, then breaks the serial link for one.
    static void breakLink(std::size_t skipped = 0) { sim::failCommand(0x0B, sim::usbTimeOutStatus, skipped); }

    static bool ledIsLit() { return (sim::peekRegister(0x4020) & 2) != 0; }

    template <class Action>
    static std::int64_t millisecondsOf(Action&& action)
    {
        const std::int64_t start = kv::Timer::tickCountMs();
        action();
        return kv::Timer::tickCountMs() - start;
    }
};

} // namespace test
