/*
 * Follows an acquisition from arming to a finished recording. arm() drops the previous recording
 * and waits, and catchUp() compares the clock and the laser's last sweep with the stored times.
 * begin() creates the recording at once, but recording() hides it until its end time has been
 * noticed. Time alone moves no state, so catchUp() has to run before the status is asked for.
 */
#include "simulator/device/Acquisition.hpp"

#include "simulator/optics/Units.hpp"

namespace sim {
namespace {

constexpr std::chrono::seconds triggerTimeOut{5};

constexpr std::uint8_t internalClockBit = 0x80;
constexpr std::uint8_t triggerModeBits = 0x18;
constexpr std::uint8_t gasCellBit = 0x08;

constexpr std::uint8_t waitingBit = 0x01;
constexpr std::uint8_t samplingBit = 0x02;
constexpr std::uint8_t overRangeBit = 0x80;
constexpr std::uint8_t triggerTimeOutBit = 0x01;
constexpr std::uint8_t samplingTimeOutBit = 0x02;

/// By DAC number. The second alignment detector has none.
constexpr std::array channelOfDac{sChannel, pChannel, auxChannel, referenceChannel, spinnerChannel};

} // namespace

void Acquisition::loadDacs()
{
    gains_.fill(1);
    // Each DAC takes two bytes: DAC 3 is read at reg::dacs + 6 and sets the reference channel. The
    // channel without a DAC keeps the gain of 1.
    for (std::size_t dac = 0; dac < channelOfDac.size(); ++dac)
        gains_[channelOfDac[dac]] =
            gainOfDac(registers_.get(static_cast<std::uint16_t>(reg::dacs + 2 * dac), 2));
}

void Acquisition::arm()
{
    recording_.reset();
    state_ = State::armed;
    armedAt_ = now();
    // Sampling starts without a laser sweep only if the clock bit is set and both mode bits are
    // clear: 0x80 starts at once, 0x28 waits.
    const bool freeRunning = samplesInTime() && (registers_.get(reg::trigger) & triggerModeBits) == 0;
    if (freeRunning)
        begin({.triggerAt = armedAt_, .startNm = laser_.restingNm()});
}

void Acquisition::stop()
{
    // A finished recording survives, while one still being sampled is dropped before the idle
    // state could show it.
    if (state_ != State::idle)
        recording_.reset();
    state_ = State::idle;
}

void Acquisition::catchUp()
{
    // A trigger counts by its own time, not by when it is noticed. Armed at 10 s, a trigger at 12
    // s still starts the sampling if the next call comes at 20 s, since the deadline was 15 s.
    if (state_ == State::armed) {
        const auto& sweep = laser_.lastSweep();
        const Time deadline = armedAt_ + triggerTimeOut;
        if (sweep && sweep->triggerAt >= armedAt_ && sweep->triggerAt <= std::min(now(), deadline))
            begin(*sweep);
        else if (now() > deadline)
            state_ = State::triggerTimedOut;
    }
    // This is no else branch, because after a long gap one call may have to go from armed through
    // sampling to the end.
    if (state_ == State::sampling && now() >= endsAt_)
        state_ = recording_ ? State::idle : State::samplingTimedOut;
}

std::uint8_t Acquisition::status()
{
    if (state_ == State::armed)
        return waitingBit;
    if (state_ == State::sampling)
        return samplingBit;
    return overRangeChannels() != 0 ? overRangeBit : 0;
}

std::uint8_t Acquisition::timeOutFlags() const
{
    if (state_ == State::triggerTimedOut)
        return triggerTimeOutBit;
    return state_ == State::samplingTimedOut ? samplingTimeOutBit : 0;
}

std::uint8_t Acquisition::overRangeChannels()
{
    return recording() != nullptr ? recording_->overRangeChannels() : 0;
}

Recording* Acquisition::recording()
{
    return state_ == State::idle && recording_ ? &*recording_ : nullptr;
}

void Acquisition::setSamples(std::size_t channel, Samples samples)
{
    // Stopping first makes the state idle, without which recording() would hide the replaced
    // samples.
    stop();
    if (!recording_)
        recording_.emplace(sceneOf(Sweep::timed(laser_.restingNm(), 0, 0, setup_.laser)), frontEnd());
    recording_->replace(channel, std::move(samples));
}

bool Acquisition::samplesInTime() const
{
    return (registers_.get(reg::trigger) & internalClockBit) != 0;
}

void Acquisition::begin(const LaserSweep& laserSweep)
{
    const std::size_t samples = registers_.get(reg::acquisitionLength, 4);
    const bool timed = samplesInTime();
    Sweep sweep =
        timed ? Sweep::timed(laserSweep.startNm, laserSweep.nmPerSecond, samples, setup_.laser)
              : Sweep::triggered(laserSweep.startNm, setup_.optics.triggerDelayNs / decimation_, samples);
    // Each sweep has noise of its own.
    constexpr unsigned seedShift = 32;
    // Seed 1 and the third sweep give 2^32 + 3. The count goes up here, before frontEnd() uses it
    // for the same sweep.
    sweep.addPhaseNoise(setup_.laser, (std::uint64_t{setup_.laser.noiseSeed} << seedShift) + ++sweepCount_);
    journal_.sweeps.push_back({laserSweep.startNm, sweep.stepGhz(), samples, timed});

    // A laser that stops too soon takes the sampling clock with it, and the memory never fills.
    const double lastGhz = lightSpeed / laserSweep.startNm - sweep.stepGhz() * static_cast<double>(samples);
    // Frequency falls as the wavelength rises, so the laser gets far enough if the last sample's
    // frequency is not below that of its end. Timed samples only need room in the memory.
    const bool fills = samples <= memorySamples && (timed || lastGhz >= lightSpeed / laserSweep.endNm);
    const double sweptNm = (fills ? lightSpeed / lastGhz : laserSweep.endNm) - laserSweep.startNm;
    const double seconds =
        timed ? static_cast<double>(samples) * samplePeriodNs * 1e-9 : sweptNm / laserSweep.nmPerSecond;

    state_ = State::sampling;
    // Counting from the trigger keeps the end right when catchUp() notices the sweep late.
    endsAt_ = laserSweep.triggerAt + fromSeconds(seconds);
    if (fills)
        recording_.emplace(sceneOf(std::move(sweep)), frontEnd());
}

Scene Acquisition::sceneOf(Sweep sweep) const
{
    // Two switches share one register: 0x21 gives 1 from the low nibble and 2 from the high.
    constexpr std::uint32_t nibble = 0x0F;
    const std::uint32_t switches = registers_.get(reg::spinAndMeasurementSwitches);
    return {.setup = setup_,
            .sweep = std::move(sweep),
            .brightness = laser_.powerMw() / nominalPowerMw,
            .motors = motors_.travel(),
            .switches = {registers_.get(reg::calibrationSwitch) & nibble, switches & nibble, switches >> 4},
            .gasCellSelected = (registers_.get(reg::coupling) & gasCellBit) != 0};
}

FrontEnd Acquisition::frontEnd() const
{
    // The reference channel's coupling bit works its multiplexer instead.
    const std::uint32_t acCoupled = registers_.get(reg::coupling) & ~std::uint32_t{gasCellBit};
    return {.gains = gains_, .acCoupled = acCoupled, .noiseSeed = sweepCount_};
}

} // namespace sim
