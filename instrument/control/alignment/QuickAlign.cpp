// A hill climb from where the motors stand: each cycle probes every motor both ways, and takes the best step.
#include "instrument/LogModules.hpp"
#include "instrument/control/alignment/MotorPositions.hpp"
#include "instrument/control/alignment/Procedure.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <wyx/alignment.h>

using namespace wyx;

namespace {

/// As the status line counts them: one for each cycle and one for each probe.
constexpr int mostStatusSteps = 75;

std::uint32_t probeSteps()
{
    return profile().motorSteps > 2000 ? 10 : 4;
}

const char* nameOf(MotorDirection direction)
{
    return direction == MotorDirection::home ? "CCW" : "CW";
}

struct Move {
    std::uint8_t motor;
    MotorDirection direction;
};

/// A relative move, after which the position that the library knew is no longer true.
MotorLimits moveBy(const Move& move, std::uint32_t steps)
{
    // Done before the move, so that a move that throws also leaves the position unknown. A
    // fineAlign after this climb gives up at once unless an absolute move has homed the motor in
    // between.
    invalidateMotorPos(move.motor);
    return moveMotor(move.motor, move.direction, steps, procedureSpeed);
}

/// For a move whose failure needs no answer, since the scores that follow tell where the optics stand.
void step(const Move& move)
{
    kv::guarded([&] { moveBy(move, probeSteps()); });
}

// bestScore_ and bestMove_ hold for one cycle and start afresh in the next, while statusSteps_
// counts through the whole climb and bounds it.
class Climb {
public:
    explicit Climb(Procedure& procedure) : procedure_(procedure) {}

    bool run()
    {
        Verdict verdict = Verdict::goOn;
        while (verdict == Verdict::goOn)
            verdict = cycle();
        return verdict == Verdict::aligned;
    }

private:
    Verdict cycle()
    {
        constexpr const char* label = "Init position";
        announceStep();
        const Score present = procedure_.score(label);
        const bool cancelled = procedure_.pollCancel(); // a double check is still made
        if (present.pass) {
            const std::optional<Score> second = procedure_.doubleCheckUnlessCancelled(label);
            if (!second)
                return Verdict::stop;
            if (second->pass)
                return Verdict::aligned;
        }
        // A cancel gets this far only if the present score didn't pass; otherwise
        // doubleCheckUnlessCancelled has asked the window itself and the climb has already
        // stopped.
        if (cancelled)
            return Verdict::stop;

        // The present score is the bar, so a probe has to beat it strictly to become the best
        // move.
        bestScore_ = present.value;
        bestMove_.reset();
        for (const std::uint8_t motor : motorsOf(procedure_.group()))
            if (const Verdict verdict = probeMotor(motor); verdict != Verdict::goOn)
                return verdict;
        return takeBestMove();
    }

    /// Where the climb goes on, the motor is back where it stood.
    Verdict probeMotor(std::uint8_t motor)
    {
        showProgress(bestScore_);
        if (procedure_.pollCancel())
            return Verdict::stop;

        Move side{motor, MotorDirection::home};
        std::optional<Score> score = probe(side, probeSteps());
        if (score && !score->pass) {
            side.direction = MotorDirection::outward;
            // Twice the steps, because the motor still stands on the home side: with 10 steps it
            // goes from 0 to -10, then by 20 to +10.
            score = probe(side, 2 * probeSteps());
        }
        if (!score)
            return Verdict::stop;
        if (score->pass) {
            const std::optional<Score> second = procedure_.doubleCheckUnlessCancelled("Double check");
            if (!second)
                return Verdict::stop;
            if (second->pass)
                return Verdict::aligned;
        }
        // Either side lies probeSteps() from the start, so one step the other way is enough: from
        // +10 home by 10, or from -10 outward by 10.
        step({motor, opposite(side.direction)});
        return Verdict::goOn;
    }

    /// Moves and measures. Nothing when the climb must stop.
    std::optional<Score> probe(const Move& move, std::uint32_t steps)
    {
        announceStep();
        MotorLimits limits{};
        const int status = kv::guarded([&] { limits = moveBy(move, steps); });
        // The cancel is asked for before the status is looked at, so a failed move ends the climb
        // without an error if the user has cancelled.
        if (procedure_.pollCancel())
            return std::nullopt;
        if (status != kv::status::ok) {
            // The host learns of the failure from the status, and not only from the trace.
            giveUp("STATUS_ERROR moving motor");
            // The exception passes through the switch guards, and conduct turns it into a status.
            kv::throwIfFailed(status);
        }
        if (limits.a) {
            giveUp("Reached motor limit");
            return std::nullopt;
        }

        Score score = procedure_.score(kv::toText("Motor ", move.motor, " ", nameOf(move.direction)));
        if (procedure_.pollCancel())
            return std::nullopt;
        if (score.value > bestScore_) {
            bestScore_ = score.value;
            bestMove_ = move;
        }
        return score;
    }

    Verdict takeBestMove()
    {
        if (bestMove_) {
            procedure_.trace("Best = Motor ", bestMove_->motor, " ", nameOf(bestMove_->direction));
            // The motors are back at the cycle's start, so probeSteps() in the same direction
            // reaches the place that scored best, even where the probe itself took twice as many.
            step(*bestMove_);
        } else {
            giveUp("No improvements found");
        }
        // Tested only after a whole cycle, so the count can pass the bound. With three motors and
        // both probes for each, a cycle adds 7: the count is 70 after ten cycles and 77 after the
        // eleventh, which ends the climb.
        const bool exhausted = statusSteps_ >= mostStatusSteps;
        if (exhausted)
            giveUp("Too many iterations");
        return bestMove_ && !exhausted ? Verdict::goOn : Verdict::stop;
    }

    void announceStep()
    {
        setStatusString(kv::toText("Attempting alignment: Step ", ++statusSteps_).c_str());
    }

    void giveUp(const char* reason) { procedure_.trace(reason, ". Failing quick align."); }

    Procedure& procedure_;
    int statusSteps_ = 0;
    float bestScore_ = 0;
    std::optional<Move> bestMove_;
};

} // namespace

// Any sp but 0 picks the second stage. Both pointers are written before the guard begins, so they
// must be valid, and the host finds zeros there if the procedure can't even be set up.
extern "C" int QuickAlign(uint8_t sp, uint8_t* success, uint8_t* cancelled)
{
    *success = *cancelled = 0;
    return kv::guarded([&] {
        Procedure procedure(toMotorGroup(sp), {.traceFile = sp != 0 ? "quick_sp.txt" : "quick_spin.txt",
                                               .title = "Quick alignment attempt",
                                               .name = "Quick alignment",
                                               .header = "Motor move",
                                               .rule = "----------"});
        setCaption(sp != 0 ? "Quick Alignment - Stage 2" : "Quick Alignment - Stage 1");
        setStatusString("Attempting quick alignment: Step 1");

        const Procedure::Outcome outcome = procedure.conduct({modules::opticalAlignment, "QuickAlign"},
                                                             [&] { return Climb(procedure).run(); });
        *success = outcome.aligned;
        *cancelled = procedure.cancelled();
        // A failure of the search was caught inside conduct, so both results are set even then,
        // and its status still goes back to the host.
        return outcome.status;
    });
}

extern "C" int QuickAlignSpin(uint8_t* success, uint8_t* cancelled)
{
    return QuickAlign(0, success, cancelled);
}

extern "C" int QuickAlignSP(uint8_t* success, uint8_t* cancelled)
{
    return QuickAlign(1, success, cancelled);
}
