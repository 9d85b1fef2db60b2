// The full alignment: a raster of positions from the home switches on, and a refinement of each promising
// one.
#include "instrument/LogModules.hpp"
#include "instrument/control/alignment/FineAlign.hpp"
#include "instrument/control/alignment/MotorPositions.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <wyx/alignment.h>

#include <vector>

using namespace wyx;

namespace {

struct Stage {
    const char* traceFile;
    const char* header;
    const char* rule;
    const char* caption;
    // A position is refined only when its score lies above this; an equal score isn't enough.
    float promisingScore;
    int positionsShown; ///< ten for each motor; the raster ends a little sooner
};

constexpr Stage spinStage{.traceFile = "motor_pos.txt",
                          .header = "m1\tm2\tm3",
                          .rule = "--\t--\t--",
                          .caption = "Alignment stage 1 of 2: Finding starting position",
                          .promisingScore = 85,
                          .positionsShown = 1000};
constexpr Stage spStage{.traceFile = "motor_pos_sp.txt",
                        .header = "m4\tm5",
                        .rule = "--\t--",
                        .caption = "Alignment stage 2 of 2: Finding starting position",
                        .promisingScore = 60,
                        .positionsShown = 100};

// A range of 3000 steps gives a spacing of 272 and one of 750 gives 68. Either way an axis has ten
// places, from one spacing to ten.
constexpr int spacingsPerRange = 11;

/// The one mode that refines on a grid.
constexpr std::uint8_t gridMode = 1;

using Refinement = bool (*)(Procedure& procedure, int rangeSteps);

/// One motor's place in the raster.
struct Axis {
    std::uint8_t motor;
    int position;
    int increment;
};

/// After a failure the position is unknown, so the motor's next move homes it and tries again.
int moveToRaster(const Axis& axis)
{
    return kv::guarded(
        [&] { wyx::moveMotorToPos(axis.motor, static_cast<std::uint16_t>(axis.position), procedureSpeed); });
}

// Call goToStart first and run only if it returns true: run scores the place where the motors
// stand before it moves any of them. The procedure is held by reference and must outlive the
// search.
class RasterSearch {
public:
    RasterSearch(Procedure& procedure, const Stage& stage, Refinement refine)
        : procedure_(procedure), stage_(stage), refine_(refine)
    {
        // Each axis starts one spacing from zero and moves upward first.
        for (const std::uint8_t motor : motorsOf(procedure.group()))
            axes_.push_back({motor, spacing_, spacing_});
    }

    /// False when the user cancels.
    bool goToStart()
    {
        for (const Axis& axis : axes_) {
            // Forgetting the position makes the move below home the motor, so the raster doesn't
            // rest on an older count of steps.
            invalidateMotorPos(axis.motor);
            if (moveToRaster(axis) != kv::status::ok) {
                procedure_.trace("Timed out trying to initialize motor ", axis.motor,
                                 ". At Limit switch may have failed.");
                moveToRaster(axis);
            }
            if (procedure_.pollCancel())
                break;
        }
        return !procedure_.cancelled();
    }

    // False means either that the raster is used up or that the user cancelled; the caller asks
    // the procedure which it was.
    bool run()
    {
        Verdict verdict = evaluate();
        while (verdict == Verdict::goOn) {
            const bool moved = advance();
            // The cancel is polled first, so that no position is scored after it.
            verdict = procedure_.pollCancel() || !moved ? Verdict::stop : evaluate();
        }
        return verdict == Verdict::aligned;
    }

private:
    Verdict evaluate()
    {
        announcePosition();
        if (procedure_.pollCancel())
            return Verdict::stop;
        Score score = procedure_.score();
        // A pass has to be confirmed. The second score replaces the first, so a pass that isn't
        // confirmed may still be promising enough to refine.
        if (score.pass && !procedure_.pollCancel())
            score = procedure_.doubleCheck();
        // A cancel that comes during the measurements outweighs their score.
        if (procedure_.pollCancel())
            return Verdict::stop;
        if (score.pass)
            return Verdict::aligned;
        return score.value > stage_.promisingScore ? refinePosition() : Verdict::goOn;
    }

    /// Where the raster goes on, the motors are back on it.
    Verdict refinePosition()
    {
        // The refinement gets the raster's spacing as its range, 272 or 68 steps.
        const bool found = refine_(procedure_, spacing_);
        if (procedure_.cancelled())
            return Verdict::stop;
        if (found)
            return Verdict::aligned;

        setCaption(stage_.caption);
        // Set here because announcePosition touches the bar only when the percentage rises.
        setProgressPos(percent_);
        for (const Axis& axis : axes_) {
            moveToRaster(axis);
            if (procedure_.pollCancel())
                return Verdict::stop;
        }
        return Verdict::goOn;
    }

    /// The last motor runs to and fro, and at each turn the one before it takes a step. False when all turn.
    bool advance()
    {
        // Works like an odometer whose wheels reverse instead of returning to zero. A motor that
        // turns stays where it is while the one before it steps, so each advance moves a single
        // motor.
        for (auto axis = axes_.rbegin(); axis != axes_.rend(); ++axis) {
            const int next = axis->position + axis->increment;
            // The lower bound leaves out the starting place, so an axis has ten places on its
            // first pass and nine on later ones. Two axes make 10 + 9 * 9 = 91 positions, three
            // make 10 + 90 * 9 = 820.
            if (next > spacing_ && next < range_ - spacing_) {
                axis->position = next;
                moveToRaster(*axis);
                return true;
            }
            axis->increment = -axis->increment;
        }
        return false;
    }

    void announcePosition()
    {
        ++evaluated_;
        // Whole percent only: with 1000 positions shown, the bar moves at every tenth one.
        if (const int percent = 100 * evaluated_ / stage_.positionsShown; percent > percent_) {
            percent_ = percent;
            setProgressPos(percent);
        }
        setStatusString(
            kv::toText("Evaluating position ", evaluated_, " (of ", stage_.positionsShown, ")").c_str());
    }

    Procedure& procedure_;
    const Stage& stage_;
    Refinement refine_;
    int range_ = profile().motorSteps > 3000 ? 3000 : 750;
    // Must be declared after range_, from which it is initialised. Both are ready when the
    // constructor's body fills the axes.
    int spacing_ = range_ / spacingsPerRange;
    std::vector<Axis> axes_;
    int evaluated_ = 0;
    int percent_ = 0;
};

} // namespace

extern "C" int CoarseAlign(uint8_t mode, uint8_t* success, uint8_t* cancelled, uint32_t* elapsedMs)
{
    *success = *cancelled = 0;
    return kv::guarded([&]() -> int {
        // Any mode other than 0 takes the second stage, but only gridMode refines with fineTuneSP.
        const Stage& stage = mode != 0 ? spStage : spinStage;
        Procedure procedure(toMotorGroup(mode), {.traceFile = stage.traceFile,
                                                 .title = "Attempting optical alignment",
                                                 .name = "Alignment",
                                                 .header = stage.header,
                                                 .rule = stage.rule});
        setCaption(stage.caption);
        setStatusString("Initializing..");

        RasterSearch raster(procedure, stage, mode == gridMode ? fineTuneSP : fineAlign);
        // A cancel is no error: the status is ok and the flag alone reports it. In this case
        // elapsedMs isn't written.
        if (!raster.goToStart()) {
            *cancelled = 1;
            return kv::status::ok;
        }
        // The search runs inside conduct, which supplies the status and the elapsed time that are
        // handed to the caller.
        const Procedure::Outcome outcome =
            procedure.conduct({modules::opticalAlignment, "CoarseAlign"}, [&] { return raster.run(); });
        *success = outcome.aligned;
        *cancelled = procedure.cancelled();
        *elapsedMs = outcome.elapsedMs;
        return outcome.status;
    });
}

extern "C" int Align_Spin(uint8_t* success, uint8_t* cancelled, uint32_t* elapsedMs)
{
    return CoarseAlign(0, success, cancelled, elapsedMs);
}

extern "C" int Align_SP(uint8_t* success, uint8_t* cancelled, uint32_t* elapsedMs)
{
    return CoarseAlign(gridMode, success, cancelled, elapsedMs);
}
