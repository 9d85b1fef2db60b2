// One USB transfer after another fails, in each of the four ways, while a host calls one procedure. What
// every sweep holds to, whatever the procedure.
#pragma once

#include "tests/system/SmallInstrument.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace test {

/// A copy of a process, or a procedure with many transfers, is dear under the sanitizers.
inline constexpr bool sanitized = SANITIZED;

/// The longest that the library waits for one reply: that of the EEPROM or of the laser.
inline constexpr std::int64_t longestTimeOutS = 90;

inline constexpr std::array faults{sim::Fault::error, sim::Fault::timeOut, sim::Fault::shortReply,
                                   sim::Fault::firmwareStatus};

/// For INSTANTIATE_TEST_SUITE_P over the faults.
std::string nameOf(const testing::TestParamInfo<sim::Fault>& fault);

/// A fault, and the share of its sweep that one test takes (shareOf), with its name.
using SharedSweep = std::tuple<sim::Fault, std::size_t>;
std::string nameOfShare(const testing::TestParamInfo<SharedSweep>& sweep);

/// For INSTANTIATE_TEST_SUITE_P: each fault's sweep in so many shares.
inline auto sharedSweeps(std::size_t shares)
{
    return testing::Combine(testing::ValuesIn(faults), testing::Range<std::size_t>(0, shares));
}

/// A fault that waits for its transfer.
class Trial {
public:
    Trial(sim::Fault fault, std::size_t transfer) : fault_(fault), transfer_(transfer) {}

    /// Gives the status of a call that the fault lies in wait for, and that needs so long without it. A call
    /// that the fault missed must succeed; one that it struck may fail, with -1 or -2 and a text.
    int run(std::int64_t usualDurationS, const std::function<int()>& call);

    [[nodiscard]] bool struck() const { return struck_; }
    [[nodiscard]] sim::Fault fault() const { return fault_; }

private:
    sim::Fault fault_;
    std::size_t transfer_;
    bool struck_ = false;
};

/// Which transfers a sweep strikes: every `every`th from `first` on.
struct Transfers {
    std::size_t first = 0;
    std::size_t every = 1;
};

/// Gives a trial to each of those transfers, up to one that lies beyond the end and so meets no fault. The
/// body says whether its trial struck.
void sweep(sim::Fault fault, Transfers transfers, const std::function<bool(Trial)>& body);

/// Under the sanitizers a procedure of thousands of transfers takes ten times as long, and each trial runs it
/// all. There the four faults share its transfers: each strikes every fourth, and together they strike all.
inline constexpr std::size_t sanitizedShare = sanitized ? faults.size() : 1;

/// The transfers of one of `shards` tests that share a fault's sweep among them, so that they run side by
/// side.
Transfers shareOf(sim::Fault fault, std::size_t shard, std::size_t shards);

/// Every `stride`th transfer. Where transfers are left out, each fault visits others.
Transfers strided(sim::Fault fault, std::size_t stride);
void sweep(sim::Fault fault, std::size_t stride, const std::function<bool(Trial)>& body);

/// What the instrument and the library keep, and must keep through any failure: the calibration file, the
/// EEPROM, and the measurement in `keptSlot` when there is one.
struct Stored {
    static constexpr std::uint8_t keptSlot = 3;

    std::string calibration;
    std::string eeprom;
    std::optional<std::vector<float>> keptCurve;

    Stored();

    /// Also that no motor's known position is other than where the motor stands.
    void expectUnchanged() const;
};

/// A motor that the library believes to know stands there; the rest read as unknown.
void expectMotorPositionsTrue();

/// Scans see these in turn, so that the samples of the one before can't pass for their own.
inline const sim::Reflection reflection{.positionM = 2.0, .returnLossDb = -40};
inline const sim::Reflection laterReflection{.positionM = 3.0, .returnLossDb = -35};

/// In slot 0: in its place to a sample of this length, and at its level to 0.5 dB.
void expectReflectorFound(const sim::Reflection& expected, double sampleM);

/// That on the small range, to one of its samples, and where the laser really was.
void expectMeasured(const sim::Reflection& expected);

/// A standard scan of a known reflector, with nothing called before it.
void expectRightScan();

/// The small instrument, or another, calibrated on the small range, with a measurement in the kept slot.
/// Scatter would take most of the time, and only a calibration needs it.
void startSmallInstrument(const sim::Setup& setup = smallInstrument());

/// Plants a fault, calls what it is given and gives the status, as Trial::run does.
using FaultedRun = std::function<int(const std::function<int()>& call)>;

/// A new instrument like that, which finds the calibration that an earlier process left: what its start-ups
/// must keep.
Stored prepareStartUps(const sim::Setup& setup);

/// Start-up as the first call of a copy of this process, through `run`. A start-up that failed, or that the
/// fault left virtual, is repeated; then what is stored must be unchanged and the next standard scan right.
/// Gives whether the fault struck.
bool startUpInCopy(const Stored& stored, const FaultedRun& run, const std::function<bool()>& struck);

/// Start-up of the small instrument in a copy of the process per trial.
void sweepInitialisation(sim::Fault fault, std::size_t stride, const sim::Setup& setup = smallInstrument());

/// For a call that leaves what is stored alone, and after which the next scan must be right.
void sweepCall(sim::Fault fault, Transfers transfers, const std::function<void(Trial&)>& body);
void sweepCall(sim::Fault fault, std::size_t stride, const std::function<void(Trial&)>& body);

using ScanCall = std::function<int(uint8_t* wavelengthCalFailed, uint8_t* overflow)>;

/// A scan into slot 0 that has to tune the laser, through `run`: right when it succeeds, and an empty slot
/// when it fails.
void scanAfterTuning(const FaultedRun& run, const ScanCall& scan);

/// The same in each trial.
void sweepScan(sim::Fault fault, std::size_t stride, const ScanCall& scan);

} // namespace test
