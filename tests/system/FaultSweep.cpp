/*
 * Repeats a host call with one simulated USB transfer set to fail, moving the fault further along
 * until a trial ends without meeting it. sweep drives that loop, and the trial arms the fault
 * around the call and judges its status. After each trial the stored data are compared with a
 * snapshot, and a plain scan must come out right. Start-up runs in a copy of the process per
 * trial, so its outcome returns only as the copy's result.
 */
#include "tests/system/FaultSweep.hpp"

#include "tests/support/Files.hpp"
#include "tests/support/Process.hpp"

#include <KvCore/Timer.hpp>
#include <wyx/curves.h>
#include <wyx/laser.h>
#include <wyx/motors.h>
#include <wyx/slots.h>

#include <tuple>

namespace test {

using namespace testing;

std::string nameOf(const TestParamInfo<sim::Fault>& fault)
{
    return std::array{"Error", "TimeOut", "ShortReply", "FirmwareStatus"}.at(
        static_cast<std::size_t>(fault.param));
}

std::string nameOfShare(const TestParamInfo<SharedSweep>& sweep)
{
    const auto [fault, share] = sweep.param;
    return nameOf({fault, 0}) + "_" + std::to_string(share);
}

int Trial::run(std::int64_t usualDurationS, const std::function<int()>& call)
{
    // With a usual 5 s this allows 1000 * (5 + 90) = 95000 ms.
    const kv::Timeout deadline(static_cast<std::uint32_t>(1000 * (usualDurationS + longestTimeOutS)));
    kv::setErrorText("");
    sim::failTransfer(transfer_, fault_);
    const int status = call();
    // Read this before clearFaults, which takes the pending fault away.
    struck_ = !sim::faultIsPending();
    sim::clearFaults();

    EXPECT_FALSE(deadline.isExpired()) << -deadline.getRemaining() << " ms late";
    if (!struck_) {
        EXPECT_TRUE(succeeds(status));
    } else if (status != KV_OK) {
        // A KV_FAILED status is matched against itself, so both it and KV_INTERNAL_ERROR pass,
        // while another code fails.
        EXPECT_TRUE(failsWith(status, status == KV_FAILED ? status : KV_INTERNAL_ERROR, Not(IsEmpty())));
    }
    return status;
}

void sweep(sim::Fault fault, Transfers transfers, const std::function<bool(Trial)>& body)
{
    std::size_t trials = 0;
    // A body that throws leaves struck true, but the failure that EXPECT_NO_THROW records ends the
    // loop.
    for (bool struck = true; struck && !Test::HasFailure(); ++trials) {
        const std::size_t transfer = transfers.first + trials * transfers.every;
        SCOPED_TRACE(Message() << "fault " << static_cast<int>(fault) << " at transfer " << transfer);
        EXPECT_NO_THROW(struck = body({fault, transfer}));
    }
    // The trial that met no fault counts too, so at least three must have struck.
    EXPECT_GT(trials, 3U);
}

Transfers shareOf(sim::Fault fault, std::size_t shard, std::size_t shards)
{
    const std::size_t share = sanitizedShare;
    // With a share of 4, shard 2 of 16 and fault value 1 start at 4 * 2 + 1 = 9 and go on in steps
    // of 64. With a share of 1 the fault makes no difference.
    return {.first = share * shard + (share > 1 ? static_cast<std::size_t>(fault) : 0),
            .every = share * shards};
}

Transfers strided(sim::Fault fault, std::size_t stride)
{
    // Stride 8 starts the fault values 0 to 3 at 0, 2, 4 and 6. Stride 1 starts them all at 0.
    return {.first = stride * static_cast<std::size_t>(fault) / faults.size(), .every = stride};
}

void sweep(sim::Fault fault, std::size_t stride, const std::function<bool(Trial)>& body)
{
    sweep(fault, strided(fault, stride), body);
}

namespace {

std::string calibrationPath()
{
    return pathOf("ZYR/zyrCal_refl.dat");
}

const sim::Reflection keptReflection{.positionM = 2.5, .returnLossDb = -38};

std::optional<std::vector<float>> keptCurve()
{
    if (getMaxLength(Stored::keptSlot) <= 0)
        return std::nullopt;
    return readCurve(Stored::keptSlot, WYX_GRAPH_AMPLITUDE_DB, 0, 0).y;
}

} // namespace

// The function needs its namespace here, because the member of the same name hides it.
Stored::Stored()
    : calibration(readFile(calibrationPath())), eeprom(sim::eeprom().begin(), sim::eeprom().end()),
      keptCurve(test::keptCurve())
{
}

void Stored::expectUnchanged() const
{
    const Stored now;
    EXPECT_TRUE(now.calibration == calibration);
    EXPECT_TRUE(now.eeprom == eeprom);
    EXPECT_TRUE(now.keptCurve == keptCurve) << "the measurement in slot " << +keptSlot;
    expectMotorPositionsTrue();
}

void expectMotorPositionsTrue()
{
    constexpr int positionedMotors = 5;
    for (int motor = 1; motor <= positionedMotors; ++motor) {
        const std::uint16_t known = getMotorPos(static_cast<std::uint8_t>(motor));
        if (known != WYX_MOTOR_POSITION_UNKNOWN) {
            EXPECT_EQ(known, sim::motorPosition(motor)) << "motor " << motor;
        }
    }
}

void expectReflectorFound(const sim::Reflection& expected, double sampleM)
{
    const auto positionM = static_cast<float>(expected.positionM);
    EXPECT_NEAR(findPeak(0, positionM, 0.1F).x, positionM, sampleM);
    EXPECT_NEAR(returnLossDb(0, positionM), expected.returnLossDb, 0.5);
}

void expectMeasured(const sim::Reflection& expected)
{
    constexpr float aroundM = 0.1F;
    const auto positionM = static_cast<float>(expected.positionM);
    expectReflectorFound(expected,
                         readCurve(0, WYX_GRAPH_AMPLITUDE_DB, positionM - aroundM / 2, aroundM).step());
    EXPECT_NEAR(sim::journal().sweeps.back().startNm, smallRange.startNm, 0.5)
        << "where the laser really was";
}

// Leaves laterReflection connected and its scan in slot 0, so a caller that needs another fibre
// must connect it again.
void expectRightScan()
{
    sim::connect({.reflections = {laterReflection}});
    acquire(0, smallRange);
    expectMeasured(laterReflection);
}

void startSmallInstrument(const sim::Setup& setup)
{
    startCalibrated(setup, smallRange);
    sim::setup().optics.internalFibreM = 0;
    centreController();
    sim::connect({.reflections = {keptReflection}});
    acquire(Stored::keptSlot, smallRange);
}

Stored prepareStartUps(const sim::Setup& setup)
{
    // The calibration file outlives the copy, while the library in this process is not initialised
    // here.
    EXPECT_TRUE(inCopyOfProcess([&] { return startSmallInstrument(setup), true; }));
    sim::setUp(setup);
    sim::setup().optics.internalFibreM = 0;
    return {};
}

bool startUpInCopy(const Stored& stored, const FaultedRun& run, const std::function<bool()>& struck)
{
    const auto startUpAndScan = [&] {
        // 9 is none of the expected values, so an output that the call left unwritten shows.
        uint8_t configured = 9;
        uint8_t calibrated = 9;
        uint8_t slots = 9;
        const auto initialise = [&] { return ZYRSDK_Init(0, &configured, &calibrated, &slots); };
        const int status = run(initialise);
        stored.expectUnchanged();
        // Zero flags count as virtual only after a strike; without one they go on to the tuple
        // check and fail it.
        const bool becameVirtual = struck() && configured == 0 && calibrated == 0;
        if (status != KV_OK || becameVirtual)
            require(initialise());
        EXPECT_EQ(std::tuple(+configured, +calibrated, +slots), std::tuple(1, 1, 5));
        expectRightScan();
        return struck();
    };
    // A copy that gives no result counts as not struck, which ends the sweep.
    return inCopyOfProcess(startUpAndScan).value_or(false);
}

void sweepInitialisation(sim::Fault fault, std::size_t stride, const sim::Setup& setup)
{
    const Stored stored = prepareStartUps(setup);
    sweep(fault, stride, [&](Trial trial) {
        return startUpInCopy(
            stored, [&](const std::function<int()>& initialise) { return trial.run(5, initialise); },
            [&] { return trial.struck(); });
    });
}

void sweepCall(sim::Fault fault, Transfers transfers, const std::function<void(Trial&)>& body)
{
    // Taken once, so that each trial is held to the state before the whole sweep.
    const Stored stored;
    sweep(fault, transfers, [&](Trial trial) {
        body(trial);
        stored.expectUnchanged();
        expectRightScan();
        return trial.struck();
    });
}

void sweepCall(sim::Fault fault, std::size_t stride, const std::function<void(Trial&)>& body)
{
    sweepCall(fault, strided(fault, stride), body);
}

void scanAfterTuning(const FaultedRun& run, const ScanCall& scan)
{
    require(setWavelength_sgl(1547, 1548));
    sim::connect({.reflections = {reflection}});
    uint8_t wavelengthCalFailed = 9;
    uint8_t overflow = 9;
    if (run([&] { return scan(&wavelengthCalFailed, &overflow); }) == KV_OK) {
        EXPECT_EQ(std::pair(+wavelengthCalFailed, +overflow), std::pair(0, 0));
        expectMeasured(reflection);
    } else {
        // Slot 0 may still hold an earlier scan, so a failed one must have emptied it.
        EXPECT_EQ(getMaxLength(0), 0) << "the slot is empty";
    }
}

void sweepScan(sim::Fault fault, std::size_t stride, const ScanCall& scan)
{
    sweepCall(fault, stride, [&](Trial& trial) {
        scanAfterTuning([&](const std::function<int()>& call) { return trial.run(5, call); }, scan);
    });
}

} // namespace test
