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

    /// A first position of c / 4 starts at four times the trigger delay: by default this sweeps from 1550 to
    /// 1560 nm.
    static int setUpSweep(float firstPosition = 74948112.0f, std::uint32_t samples = 480437)
    {
        return kv::guarded([=] { return wyx::setupLaser(firstPosition, samples, 0); });
    }

    // The range is worked out in single precision: 387.5 ns x 299792448 m/s is 116169572352, and the last
    // position 74800000 - 480437 is 74319560. Their quotients are 1553.069092 and 1563.109009 nm, where
    // double precision would give 1553.069214 and 1563.108887 nm.
    static constexpr float offGridPosition = 74800000.0f;
    static constexpr std::uint32_t offGridSamples = 480437;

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
