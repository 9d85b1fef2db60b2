/*
 * Refines an alignment around the motors' known positions in cycles whose step halves each time.
 * AxisSearch shifts one motor at a time, GridSearch shifts motors 4 and 5 together, and both go
 * through moveTo for absolute moves and through the Procedure for scores, trace and cancel. Each
 * keeps the best positions found so far, and its next cycle starts from them. The positions have
 * to be known beforehand, since the targets are offsets from them. A failed move ends a search as
 * a return value, not as an exception.
 */
#include "instrument/control/alignment/FineAlign.hpp"

#include "instrument/control/alignment/MotorPositions.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace wyx {
namespace {

constexpr std::uint32_t tuningPauseMs = 100;

/// By motor.
using Positions = std::map<std::uint8_t, int>;

Positions positionsOf(MotorGroup group)
{
    Positions positions;
    for (const std::uint8_t motor : motorsOf(group))
        positions[motor] = getMotorPos(motor);
    return positions;
}

// A search has to ask this before it moves, or the marker for an unknown position would enter the
// arithmetic as a real centre.
bool allKnown(const Positions& positions)
{
    return std::ranges::none_of(positions,
                                [](const auto& entry) { return entry.second == WYX_MOTOR_POSITION_UNKNOWN; });
}

// Limit A is kept apart from failure because a cycle of AxisSearch may start there, while a probe
// that ends there stops the search.
enum class Arrival { done, atLimit, failed };

/// A target below 0 leads to limit A. One beyond the far switch is not reached, and the motor's position is
/// then unknown.
Arrival moveTo(std::uint8_t motor, int target)
{
    // With a centre of 10 and a half of 16 the low target is -6 and becomes 0, which also keeps
    // the cast from wrapping to a high position.
    const auto position = static_cast<std::uint16_t>(std::max(target, 0));
    return kv::guardedOr(Arrival::failed, [&] {
        if (moveMotorToPos(motor, position, procedureSpeed).a)
            return Arrival::atLimit;
        return getMotorPos(motor) == position ? Arrival::done : Arrival::failed;
    });
}

void announce(Procedure& procedure, const char* title)
{
    procedure.trace(title);
    setCaption(procedure.group() == MotorGroup::spin ? "Alignment stage 1 of 2: Attempting alignment"
                                                     : "Alignment stage 2 of 2: Attempting alignment");
    setStatusString("Attempting alignment");
}

void traceRule(Procedure& procedure)
{
    procedure.trace("--------------------------");
}

std::string limitText(std::uint8_t motor)
{
    return kv::toText("!!! STATUS_ERROR! Motor ", motor, " at limit!");
}

// Within a cycle the motors return to their start after each probe, so best_ differs from that
// start by one motor at most, and the next cycle begins by moving there.
class AxisSearch {
public:
    explicit AxisSearch(Procedure& procedure) : procedure_(procedure), best_(positionsOf(procedure.group()))
    {
    }

    /// A cycle that passes doesn't end the search. The finer ones move on toward the optimum, and the last
    /// one decides.
    bool run(int rangeSteps)
    {
        const int stopSteps = profile().motorSteps > 2000 ? 4 : 1;
        Verdict verdict = allKnown(best_) ? Verdict::goOn : Verdict::stop;
        // A range of 64 gives halves of 32, 16 and 8 with a stop at 4, and also 4 and 2 with a
        // stop at 1. A range too small for one cycle gives false without a measurement.
        for (int half = rangeSteps / 2; verdict != Verdict::stop && half > stopSteps; half /= 2)
            verdict = cycle(half);
        return verdict == Verdict::aligned;
    }

private:
    Verdict cycle(int half)
    {
        traceRule(procedure_);
        for (const auto& [motor, position] : best_)
            if (moveTo(motor, position) == Arrival::failed)
                return Verdict::stop;
        if (procedure_.pollCancel())
            return Verdict::stop;

        const Score present = procedure_.score();
        if (procedure_.pollCancel())
            return Verdict::stop;
        bestScore_ = std::trunc(present.value);
        if (present.pass) {
            const bool confirmed = procedure_.doubleCheck().pass;
            if (procedure_.pollCancel())
                return Verdict::stop;
            if (confirmed)
                return Verdict::aligned;
        }

        for (const std::uint8_t motor : motorsOf(procedure_.group()))
            if (const Verdict verdict = probeMotor(motor, half); verdict != Verdict::goOn)
                return verdict;
        return Verdict::goOn;
    }

    /// Where the cycle goes on, the motor is back where it stood.
    Verdict probeMotor(std::uint8_t motor, int half)
    {
        setStatusString(kv::toText("Attempting alignment: Step ", ++probedMotors_).c_str());
        showProgress(bestScore_);
        if (procedure_.pollCancel())
            return Verdict::stop;

        const int centre = getMotorPos(motor);
        if (!reach(motor, centre - half) || procedure_.pollCancel())
            return Verdict::stop;
        bool pass = measure();
        if (procedure_.pollCancel())
            return Verdict::stop;
        // The high side is tried only if the low side didn't pass. A low side that passes but
        // fails its double check sends the motor straight back to the centre.
        if (!pass) {
            if (!reach(motor, centre + half))
                return Verdict::stop;
            pass = measure();
        }
        if (pass && procedure_.doubleCheck().pass)
            return Verdict::aligned;
        return reach(motor, centre) ? Verdict::goOn : Verdict::stop;
    }

    bool reach(std::uint8_t motor, int target)
    {
        const Arrival arrival = moveTo(motor, target);
        if (arrival == Arrival::atLimit)
            procedure_.trace(limitText(motor), "\n");
        return arrival == Arrival::done;
    }

    /// Whether the present positions pass.
    bool measure()
    {
        const Score score = procedure_.score();
        if (score.value > bestScore_) {
            bestScore_ = score.value;
            best_ = positionsOf(procedure_.group());
        }
        return score.pass;
    }

    Procedure& procedure_;
    Positions best_;
    float bestScore_ = 0;
    int probedMotors_ = 0;
};

class GridSearch {
public:
    explicit GridSearch(Procedure& procedure) : procedure_(procedure), best_(positionsOf(MotorGroup::sp)) {}

    bool run(int rangeSteps)
    {
        const Score present = procedure_.score();
        traceRule(procedure_);
        if (present.pass)
            return true;

        bestScore_ = present.value;
        stopped_ = !allKnown(best_);
        const int stopSteps = profile().motorSteps > 3000 ? 3 : 1;
        // A range of 20 gives halves of 10 and 5 with a stop at 3, and also 2 with a stop at 1.
        for (int half = rangeSteps / 2; !stopped_ && half > stopSteps; half /= 2)
            cycle(half);
        // A point that passes counts even if a limit or a failed move has set stopped_ on the way
        // to it, since the point is measured all the same.
        return passed_;
    }

private:
    /// Once a point has passed, the remaining cycles only repeat the best position in the trace.
    void cycle(int half)
    {
        ++cycles_;
        // Copied because tryPoint may replace best_ halfway through, while all nine points have to
        // lie around the same centre.
        const int centre4 = best_[4];
        const int centre5 = best_[5];
        procedure_.trace(kv::formatText("Best position: %d\t%d\tScore: %.2f", centre4, centre5, bestScore_));
        int number = 0;
        for (const int offset4 : {-half, 0, half})
            for (const int offset5 : {-half, 0, half})
                if (!passed_ && !stopped_)
                    tryPoint(++number, {{4, centre4 + offset4}, {5, centre5 + offset5}});
    }

    void tryPoint(int number, const Positions& point)
    {
        setStatusString(kv::toText("Attempting alignment: Step ", cycles_, ", position ", number).c_str());
        showProgress((200 - std::trunc(bestScore_)) / 2);
        stopped_ = procedure_.pollCancel();
        if (stopped_)
            return;
        for (const auto& [motor, target] : point)
            reach(motor, target);

        const Score score = procedure_.score();
        if (score.value > bestScore_) {
            bestScore_ = score.value;
            best_ = point;
        }
        if (score.pass) {
            procedure_.trace("Alignment found. Double checking it.");
            kv::kvsleep(tuningPauseMs);
            const Score second = procedure_.score();
            passed_ = second.pass;
            // The repeat replaces the best score even when it is lower, so after a failed check
            // the later points are held against the repeat.
            bestScore_ = second.value;
        }
    }

    void reach(std::uint8_t motor, int target)
    {
        const Arrival arrival = moveTo(motor, target);
        if (arrival == Arrival::atLimit) {
            procedure_.trace(limitText(motor));
            procedure_.trace("!!! Tried to move to position ", target);
            procedure_.trace("!!! getMotorPos(", motor, ") = ", getMotorPos(motor));
            procedure_.trace("!!!");
        }
        // Motor 4 moves first, so its failure has to survive a successful move of motor 5.
        stopped_ = stopped_ || arrival != Arrival::done;
        kv::kvsleep(tuningPauseMs);
    }

    Procedure& procedure_;
    Positions best_;
    float bestScore_ = 0;
    int cycles_ = 0;
    bool passed_ = false;
    bool stopped_ = false;
};

} // namespace

// False covers a search without result, a failed move and a cancel alike; procedure.cancelled()
// tells the cancel apart.
bool fineAlign(Procedure& procedure, int rangeSteps)
{
    announce(procedure, "Fine alignment attempt");
    const bool found = AxisSearch(procedure).run(rangeSteps);
    procedure.trace("Fine alignment ", found ? "succeeded" : "failed");
    return found;
}

// The procedure has to be one for MotorGroup::sp: the search moves motors 4 and 5 in any case, but
// the scores are those of the procedure's own group.
bool fineTuneSP(Procedure& procedure, int rangeSteps)
{
    announce(procedure, "Fine tuning attempt");
    const bool found = GridSearch(procedure).run(rangeSteps);
    procedure.trace("Fine tuning ", found ? "succeeded" : "failed");
    return found;
}

} // namespace wyx
