/*
 * Runs the quick and coarse alignment procedures, and the refinements under them, on simulated
 * optics whose best motor positions each test chooses. prepare sets the optimum and the switches,
 * quick and coarse call a procedure and collect its status and flags, and the checks then read the
 * motors, the count of sweeps and the trace file that the procedure wrote. User stands in for the
 * progress window: its wantsToCancel is asked between steps, so tests also use it to disturb the
 * optics at a chosen sweep. Every score costs three sweeps, which makes the sweep count a clock.
 */
#include "instrument/control/alignment/FineAlign.hpp"
#include "instrument/control/alignment/MotorPositions.hpp"
#include "tests/instrument/Bench.hpp"
#include "tests/support/Files.hpp"
#include "tests/support/User.hpp"

#include <KvCore/platform/Paths.hpp>
#include <wyx/alignment.h>
#include <wyx/switches.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>

namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::StartsWith;

using Optimum = std::map<int, int>;

// How far from their optimum the simulated motors may stand and pass: up to a misalignment of 0.027, which
// makes term a 12 %, and of 0.1, which puts the levels 50 apart.
constexpr double spinPassSteps = 67;
constexpr double spPassSteps = 135;

constexpr std::uint16_t motorStatusRegister = 0x4502;
constexpr std::uint16_t startMotorRegister = 0x4510;
constexpr std::uint16_t switchPositionsRegister = 0x4563;
constexpr std::uint16_t switchMovingRegister = 0x4565;

// Keeps the order and the repeats of the writes, so that a comparison also catches one too many.
std::vector<int> valuesWrittenTo(std::uint16_t address)
{
    std::vector<int> values;
    for (const sim::RegisterWrite& write : sim::journal().registerWrites)
        if (write.address == address)
            values.push_back(write.value);
    return values;
}

struct Result {
    int status;
    int success;
    int cancelled;
};

// Status, success and cancelled, in this order. Optics that cannot be aligned are no error: the
// status is 0 there too, and just the success flag differs.
const auto aligned = FieldsAre(0, 1, 0);
const auto notAligned = FieldsAre(0, 0, 0);

// Works for procedures with and without a selector, as the selector's arguments go before the two
// flags. The flags start at 9, so one that the procedure leaves unwritten matches neither 0 nor 1.
template <class Export, class... Selector>
Result quick(Export procedure, Selector... selector)
{
    std::uint8_t success = 9, cancelled = 9;
    const int status = procedure(selector..., &success, &cancelled);
    return {status, success, cancelled};
}

// Holds the lock on the program's directory, the simulated user and the helpers that read the
// traces. Since User lives for the whole test, its counts add up over several runs.
class Alignment : public testing::Test {
protected:
    // The trace files lie beside the program, so the tests that run at the same time take turns.
    Alignment() { flock(folder_.number(), LOCK_EX); }

    template <class Export, class... Selector>
    Result coarse(Export procedure, Selector... selector)
    {
        // Lets quick supply and collect the flags, and appends the address for the elapsed time,
        // which the coarse procedures take last.
        return quick([&](auto*... flags) { return procedure(selector..., flags..., &elapsedMs); });
    }

    static void prepare(const Optimum& optimum, sim::Setup setup = {})
    {
        setup.optics.internalFibreM = 0;
        setup.alignment.optimumSteps = optimum;
        prepareInstrument(setup);
        // The procedures measure with this switch at 0, so starting from 2 makes it visible
        // whether they put it back.
        require(setMeasSwitchPos(2));
    }

    // The straight-line distance over the motors that the optimum names: 30 steps off on one and
    // 40 on another give 50. With an empty optimum it is 0 and tells nothing.
    static double stepsFromOptimum()
    {
        double squares = 0;
        for (const auto& [motor, steps] : sim::setup().alignment.optimumSteps)
            squares += std::pow(sim::motorPosition(motor) - steps, 2);
        return std::sqrt(squares);
    }

    static std::string tracePath(std::string_view name)
    {
        return kv::joinPath(kv::platform::programDirectory(), name);
    }

    static Texts traceOf(std::string_view name)
    {
        Texts lines;
        std::istringstream text(readFile(tracePath(name)));
        // getline drops the line ends and yields no empty line after the last one, so tests can
        // count lines from the end.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    /// The first columns of the lines that hold a score.
    static Texts placesIn(const Texts& trace, int columns)
    {
        Texts places;
        for (const std::string& line : trace) {
            // Scores end a line with two decimals, which headings, rulers and verdicts don't.
            // Value only asks the matcher and records no failure.
            if (!testing::Value(line, MatchesRegex(".*\t[0-9]+\\.[0-9]{2}")))
                continue;
            std::size_t end = 0;
            // Moves past one tab for each column: for two columns of "272, 272, 272, score",
            // parted by tabs, end becomes 4 and then 8, and the first 7 characters remain. The
            // line needs that many tabs, or find starts over from the beginning.
            for (int column = 0; column < columns; ++column)
                end = line.find('\t', end) + 1;
            places.push_back(line.substr(0, end - 1));
        }
        return places;
    }

    void expectTidiedUp(int runs = 1) const
    {
        // 0x20 is the measurement switch back at 2 and the spin switch at 0. The display must have
        // closed once for each run so far, whatever the outcome of the run was.
        EXPECT_EQ(sim::peekRegister(switchPositionsRegister), 0x20U);
        EXPECT_EQ(user.closedDisplays, runs);
    }

    /// Calls the action once, between the first sweeps that passed and their double check.
    void beforeDoubleCheck(std::size_t sweeps, std::function<void()> action)
    {
        // The question comes between scores, so the comparison must name the exact number of
        // sweeps at that moment. Emptying action before the call makes it run once, although the
        // same count may be seen again.
        user.wantsToCancel = [sweeps, action]() mutable {
            if (action && sim::journal().sweeps.size() == sweeps)
                std::exchange(action, nullptr)();
            // Disturbs the optics without cancelling.
            return false;
        };
    }

    // Prepares what the exported procedures otherwise do before a refinement: the motors are moved
    // by command, so that their positions are known, and the spin switch is set. What the
    // refinements write goes to motor_pos.txt, also for motors 4 and 5.
    static wyx::Procedure spinProcedureAt(std::uint16_t position)
    {
        for (const std::uint8_t motor : {1, 2, 3})
            wyx::moveMotorToPos(motor, position, 3);
        require(setSpinSwitchPos(1));
        return {wyx::MotorGroup::spin, {"motor_pos.txt", "", "", "", ""}};
    }

    User user;
    std::uint32_t elapsedMs = 0;

private:
    // An flock lock lasts until its file is closed, so the descriptor has to live as long as the
    // test. As a member it is opened before the constructor's body takes the lock.
    kv::platform::Descriptor folder_{open(kv::platform::programDirectory().c_str(), O_RDONLY)};
};

TEST_F(Alignment, QuickLeavesAlignedOpticsAloneAndNeedsNoTraceFile)
{
    prepareInstrument();
    EXPECT_THAT(quick(QuickAlignSpin), aligned);
    EXPECT_THAT(traceOf("quick_spin.txt"),
                ElementsAre("Quick alignment attempt", "Motor move\tA\tB\tC\td\tscore",
                            "----------\t-\t-\t-\t-\t-----", StartsWith("Init position\t9."),
                            "Alignment found. Double checking it.", StartsWith("Init position\t9."),
                            "Double check passed.", "Quick alignment succeeded",
                            MatchesRegex("Ellapsed time: [0-9]+ \\(ms\\) = 0 \\(min\\)")));
    // No motor was started at all, not even to probe the surroundings.
    EXPECT_THAT(valuesWrittenTo(startMotorRegister), IsEmpty());

    std::filesystem::remove(tracePath("quick_spin.txt"));
    // A directory of that name keeps the trace file from being opened, and the alignment must
    // succeed all the same. It is removed afterwards because later tests write a file there.
    std::filesystem::create_directory(tracePath("quick_spin.txt"));
    EXPECT_THAT(quick(QuickAlignSpin), aligned);
    std::filesystem::remove(tracePath("quick_spin.txt"));
}

TEST_F(Alignment, QuickRecoversTheSpinGroup)
{
    // From 3500 steps this optimum is 90 and 70 steps away on two motors, together 114, so the
    // optics fail at first and have to be moved to come within 67.
    prepare({{1, 3590}, {2, 3500}, {3, 3430}});
    EXPECT_THAT(quick(QuickAlignSpin), aligned);
    EXPECT_LT(stepsFromOptimum(), spinPassSteps);
    // CW counts upwards, towards 3590 for motor 1, and CCW downwards, towards 3430 for motor 3.
    EXPECT_THAT(traceOf("quick_spin.txt"),
                testing::IsSupersetOf({"Best = Motor 1 CW", "Best = Motor 3 CCW", "Double check passed."}));
    EXPECT_EQ(user.progress.back().caption, "Quick Alignment - Stage 1");
    EXPECT_GT(user.progress.back().position, 95);
    expectTidiedUp();
}

TEST_F(Alignment, QuickRecoversTheSPGroup)
{
    prepare({{4, 3370}, {5, 3620}});
    EXPECT_THAT(quick(QuickAlignSP), aligned);
    EXPECT_LT(stepsFromOptimum(), spPassSteps);
    const Texts trace = traceOf("quick_sp.txt");
    EXPECT_EQ(trace.at(1),
              "Motor move\ts1\ts2\ts3\tp1\tp2\tp3\tdiff1\tdiff2\tdiff3\tscore\tampd1\tampd2\tampd3");
    // Thirteen numbers, one for each heading after "Motor move".
    EXPECT_THAT(trace, Contains(MatchesRegex("Motor 5 CW(\t[0-9]+\\.[0-9]{2}){13}")));
    expectTidiedUp();
}

TEST_F(Alignment, QuickSaysWhyItGivesUp)
{
    // Each case has its own way to fail, and the trace must name it. The first three end with
    // status 0, as the optics are to blame.
    const struct {
        const char* reason;
        std::function<void()> spoil;
        int status;
    } cases[]{
        {"Too many iterations", [] {}, 0},
        // So far out, the S/P score is 0 all around.
        {"No improvements found", [] {}, 0},
        {"Reached motor limit", [] { sim::setMotorPosition(1, 5); }, 0},
        // A motor that fails is the instrument's failure, not the optics'.
        {"STATUS_ERROR moving motor", [] { sim::forceRegister(motorStatusRegister, 1); }, -2},
    };
    int runs = 0;
    for (const auto& [reason, spoil, status] : cases) {
        prepare({{1, 3000}, {4, 1000}});
        spoil();
        // Comparing with a std::string compares the text; two const char pointers would compare
        // addresses. The flag then selects the group for QuickAlign as well as the trace file.
        const bool sp = reason == std::string("No improvements found");
        EXPECT_THAT(quick(QuickAlign, sp), FieldsAre(status, 0, 0)) << reason;
        const Texts trace = traceOf(sp ? "quick_sp.txt" : "quick_spin.txt");
        // The last line gives the elapsed time, which varies, so the two before it are compared.
        EXPECT_THAT(Texts(trace.end() - 3, trace.end() - 1),
                    ElementsAre(kv::toText(reason, ". Failing quick align."), "Quick alignment failed"));
        expectTidiedUp(++runs);
        if (runs == 1) {
            EXPECT_EQ(sim::motorPosition(1), 3500 - 110); // 11 cycles of 7 steps reach the 75
        }
    }
}

TEST_F(Alignment, QuickReturnsFromAFirstProbeThatPassesOnlyOnce)
{
    prepare({{1, 3430}});
    // The signal check, the initial position and the first probe take three sweeps each. After
    // these 9 the optimum jumps to 3000, so the probe that has just passed fails its double check.
    beforeDoubleCheck(9, [] { sim::setup().alignment.optimumSteps[1] = 3000; });
    // The copy keeps the disturbance alive, as the next assignment replaces the function that
    // beforeDoubleCheck installed.
    const auto disturb = user.wantsToCancel;
    // Sweeps 10 to 12 are the double check and 13 to 15 the probe of motor 2, after which there is
    // nothing more to learn.
    user.wantsToCancel = [&] { return disturb() || sim::journal().sweeps.size() == 15; };
    quick(QuickAlignSpin);
    EXPECT_THAT(placesIn(traceOf("quick_spin.txt"), 1),
                ElementsAre("Init position", "Motor 1 CCW", "Double check", "Motor 2 CCW"));
    // Motor 1 has gone back to the centre before motor 2 was probed, so a probe that passed by
    // chance leaves no offset behind.
    EXPECT_EQ(sim::motorPosition(1), 3500);
}

// Three sweeps for the signal check, and three for each score.
TEST_F(Alignment, QuickCancelledAfterADoubleCheckGivesNoVerdict)
{
    const struct {
        Optimum optimum;
        std::size_t sweeps;
        // A double check of the initial position is traced under that name, one of a probe as
        // "Double check". The second optimum is 70 steps off, just beyond the 67 that pass, so it
        // takes one probe and three sweeps more.
        const char* label;
    } cases[] = {{{}, 9, "Init position\t"}, {{{1, 3430}}, 12, "Double check\t"}};
    int runs = 0;
    for (const auto& [optimum, sweeps, label] : cases) {
        SCOPED_TRACE(label);
        prepare(optimum);
        user.wantsToCancel = [sweeps] { return sim::journal().sweeps.size() >= sweeps; };
        EXPECT_THAT(quick(QuickAlignSpin), FieldsAre(0, 0, 1));
        EXPECT_EQ(sim::journal().sweeps.size(), sweeps);
        const Texts trace = traceOf("quick_spin.txt");
        // Neither "Double check passed." nor "Double check failed." may stand between the score
        // and the cancel.
        EXPECT_THAT(Texts(trace.end() - 5, trace.end() - 1),
                    ElementsAre("Alignment found. Double checking it.", StartsWith(label),
                                "User pressed Cancel", "Quick alignment failed"));
        expectTidiedUp(++runs);
    }
}

// The raster's points are 272 steps apart, and the nearest is 160 steps from this optimum.
TEST_F(Alignment, CoarseFindsTheSpinOptimum)
{
    prepare({{1, 370}, {2, 480}, {3, 1465}});
    const std::int64_t tookMs = durationMs([&] { EXPECT_THAT(coarse(Align_Spin), aligned); });
    EXPECT_LT(stepsFromOptimum(), spinPassSteps);
    // The time that the procedure reports must be the whole time of the call, as seen from
    // outside.
    EXPECT_EQ(elapsedMs, tookMs);
    // The program's own record of the positions has to agree with the simulator after the many
    // moves of raster and refinement.
    for (const std::uint8_t motor : {1, 2, 3})
        EXPECT_EQ(getMotorPos(motor), sim::motorPosition(motor));

    const Texts trace = traceOf("motor_pos.txt");
    EXPECT_THAT(Texts(trace.begin(), trace.begin() + 4),
                ElementsAre("Attempting optical alignment", "m1\tm2\tm3\tA\tB\tC\td\tscore",
                            "--\t--\t--\t-\t-\t-\t-\t-----", StartsWith("272\t272\t272\t")));
    // Each refinement has a cycle for steps of 136, 68, 34, 17 and 8.
    EXPECT_EQ(std::ranges::count(trace, "--------------------------"),
              5 * std::ranges::count(trace, "Fine alignment attempt"));
    EXPECT_THAT(Texts(trace.end() - 3, trace.end() - 1),
                ElementsAre("Fine alignment succeeded", "Alignment succeeded"));
    EXPECT_EQ(user.progress.back().caption, "Alignment stage 1 of 2: Attempting alignment");
    expectTidiedUp();
}

TEST_F(Alignment, CoarseFindsTheSPOptimumByEitherRefinement)
{
    // Both values lie about midway between points of the raster, 136 and 134 steps from the
    // nearest. That is 191 steps together, beyond the 135 that pass, so a refinement has to finish
    // the job.
    prepare({{4, 680}, {5, 950}});
    EXPECT_THAT(coarse(Align_SP), aligned);
    EXPECT_LT(stepsFromOptimum(), spPassSteps);
    EXPECT_THAT(traceOf("motor_pos_sp.txt"), Contains("Fine tuning succeeded"));

    // The recorded position is wrong now, and must not be trusted.
    sim::setMotorPosition(4, 6000);
    // Selector 2 aligns the same group into the same trace file, but refines by the fine alignment
    // where Align_SP uses the fine tuning.
    EXPECT_THAT(coarse(CoarseAlign, 2), aligned);
    EXPECT_LT(stepsFromOptimum(), spPassSteps);
    EXPECT_THAT(traceOf("motor_pos_sp.txt"), Contains("Fine alignment succeeded"));
    expectTidiedUp(2);
}

TEST_F(Alignment, CoarseTriesTheWholeRasterOfOpticsThatCannotBeAligned)
{
    // With this travel the raster has a spacing of 68 steps.
    prepare({{4, -1000}, {5, 5000}}, {.motorTravelSteps = 3000});
    EXPECT_THAT(coarse(Align_SP), notAligned);

    // The path turns back at the end of each row: odd rows run from column 2 to 10 and even ones
    // from 10 to 2, as 12 - column. Column 1 occurs only at the very first point, so there are 1 +
    // 10 x 9 = 91 positions, the number in the last progress report.
    Texts raster{"68\t68"};
    for (int row = 1; row <= 10; ++row)
        for (int column = 2; column <= 10; ++column)
            raster.push_back(kv::toText(68 * row, "\t", 68 * (row % 2 == 1 ? column : 12 - column)));
    const Texts trace = traceOf("motor_pos_sp.txt");
    EXPECT_EQ(placesIn(trace, 2), raster);
    EXPECT_THAT(trace, Contains("Alignment failed"));
    EXPECT_THAT(user.progress.back(), FieldsAre("Alignment stage 2 of 2: Finding starting position",
                                                "Evaluating position 91 (of 100)", 0, 100, 91));
    expectTidiedUp();
}

// The optimum lies just too far before the raster for a refinement to reach it.
TEST_F(Alignment, CoarseReturnsToTheRasterAfterARefinementThatFails)
{
    // Motor 1 cannot go below its home at 0, which is 70 steps from this optimum and so just more
    // than the 67 that pass.
    prepare({{1, -70}, {2, 68}, {3, 68}}, {.motorTravelSteps = 3000});
    // Stops the search when it has gone on to the second point. Motors 1 and 2 must then stand at
    // 68 again, and motor 3 one spacing further, at 136.
    user.wantsToCancel = [&] { return user.progress.back().status.starts_with("Evaluating position 2 "); };
    coarse(Align_Spin);
    EXPECT_THAT(traceOf("motor_pos.txt"), Contains("Fine alignment failed"));
    EXPECT_THAT((std::array{sim::motorPosition(1), sim::motorPosition(2), sim::motorPosition(3)}),
                ElementsAre(68, 68, 136));
    EXPECT_EQ(user.progress.back().caption, "Alignment stage 1 of 2: Finding starting position");
}

TEST_F(Alignment, CoarseReportsAHomeSwitchThatNeverCloses)
{
    prepare({{4, 5000}});
    sim::forceRegister(motorStatusRegister, 0);
    // Ends the run at the first question after a sweep. The result is not looked at, just the line
    // that names the motor.
    user.wantsToCancel = [&] { return !sim::journal().sweeps.empty(); };
    coarse(Align_SP);
    EXPECT_THAT(traceOf("motor_pos_sp.txt"),
                Contains("Timed out trying to initialize motor 5. At Limit switch may have failed."));
}

TEST_F(Alignment, FineReturnsFromAFirstProbeThatPassesOnlyOnce)
{
    prepare({{1, 400}, {2, 500}, {3, 500}});
    wyx::Procedure procedure = spinProcedureAt(500);
    // Called directly, the refinement makes no signal check: three sweeps for the start and three
    // for the first probe make 6, and the optimum moves away before the double check.
    beforeDoubleCheck(6, [] { sim::setup().alignment.optimumSteps[1] = 3000; });
    wyx::fineAlign(procedure, 200);
    const Texts places = placesIn(traceOf("motor_pos.txt"), 3);
    // A step of 200 is halved before the first probe, hence 400. The second 400 is the double
    // check that fails, and motor 1 is back at 500 when motor 2 is probed.
    EXPECT_THAT(Texts(places.begin(), places.begin() + 4),
                ElementsAre("500\t500\t500", "400\t500\t500", "400\t500\t500", "500\t400\t500"));
}

// The window is asked right after the verdict, so a cancel there starts no probe.
TEST_F(Alignment, FineCancelledInItsFirstDoubleCheckEndsThere)
{
    prepare({{1, 500}, {2, 500}, {3, 500}});
    wyx::Procedure procedure = spinProcedureAt(500);
    // The start itself passes here, so the double check begins after 3 sweeps and is over after 6,
    // when the cancel comes.
    beforeDoubleCheck(3, [] { sim::setup().alignment.optimumSteps[1] = 3000; });
    const auto disturb = user.wantsToCancel;
    user.wantsToCancel = [&] { return disturb() || sim::journal().sweeps.size() >= 6; };
    EXPECT_FALSE(wyx::fineAlign(procedure, 200));
    EXPECT_TRUE(procedure.cancelled());
    EXPECT_EQ(sim::journal().sweeps.size(), 6U);
    const Texts trace = traceOf("motor_pos.txt");
    EXPECT_THAT(Texts(trace.end() - 2, trace.end()),
                ElementsAre("Double check failed.", "Fine alignment failed"));
    // A probe would have added its step number to this text.
    EXPECT_EQ(user.progress.back().status, "Attempting alignment");
}

TEST_F(Alignment, RefinementsStopAtTheHomeLimit)
{
    prepare({});
    // The first probe goes 100 steps down, to -50, so motor 1 is stopped by its home switch.
    wyx::Procedure procedure = spinProcedureAt(50);
    EXPECT_FALSE(wyx::fineAlign(procedure, 200));
    EXPECT_EQ(sim::motorPosition(1), 0);

    // fineTuneSP works on motors 4 and 5, which spinProcedureAt doesn't move, so they need known
    // positions first. Only motor 5 is near enough to home to run into it.
    wyx::moveMotorToPos(4, 500, 3);
    wyx::moveMotorToPos(5, 50, 3);
    EXPECT_FALSE(wyx::fineTuneSP(procedure, 200));
    EXPECT_EQ(sim::motorPosition(5), 0);
    EXPECT_THAT(
        traceOf("motor_pos.txt"),
        testing::IsSupersetOf({"!!! STATUS_ERROR! Motor 1 at limit!", "!!! STATUS_ERROR! Motor 5 at limit!",
                               "!!! Tried to move to position -50", "!!! getMotorPos(5) = 0"}));
}

// There, the position is unknown, and the refinement has no centre to come back to.
TEST_F(Alignment, ARefinementStopsAtTheFarLimit)
{
    prepare({});
    const int travel = sim::setup().motorTravelSteps;
    // 50 steps before the far switch, less than the 100 of a first probe, so a probe upwards runs
    // into it.
    wyx::Procedure procedure = spinProcedureAt(static_cast<std::uint16_t>(travel - 50));
    EXPECT_FALSE(wyx::fineAlign(procedure, 200));
    EXPECT_EQ(sim::motorPosition(1), travel);
    EXPECT_EQ(getMotorPos(1), WYX_MOTOR_POSITION_UNKNOWN);
}

TEST_F(Alignment, ARefinementStopsAfterAFailedMoveAndNeedsKnownPositions)
{
    prepare({});
    wyx::Procedure procedure = spinProcedureAt(500);
    // Forgets the starts that spinProcedureAt made, so that the list below counts those of the
    // refinements alone.
    sim::clearJournal();
    sim::forceRegister(motorStatusRegister, 1);
    EXPECT_FALSE(wyx::fineAlign(procedure, 200));
    sim::releaseRegister(motorStatusRegister);

    // Motor 1 has lost its position, and motors 4 and 5 never had one.
    EXPECT_FALSE(wyx::fineAlign(procedure, 200));
    EXPECT_FALSE(wyx::fineTuneSP(procedure, 200));
    // One start for three calls: the first stopped at its first failed move, and the other two
    // refused before moving anything.
    EXPECT_THAT(valuesWrittenTo(startMotorRegister), ElementsAre(1));
}

TEST_F(Alignment, SetsTheSwitchesAndFailsWhenTheyCannotBePutBack)
{
    prepare({});
    // prepare has set the measurement switch itself, and that write must not appear in the list.
    sim::clearJournal();
    EXPECT_THAT(quick(QuickAlignSpin), aligned);
    // Measurement to 0, spin to 1 (again for the signal check), then spin and measurement back.
    EXPECT_THAT(valuesWrittenTo(switchPositionsRegister), ElementsAre(0x00, 0x01, 0x01, 0x00, 0x20));

    // The window is first asked when the switches are set and the optics have passed.
    user.wantsToCancel = [] {
        sim::forceRegister(switchMovingRegister, 1);
        return false;
    };
    const Result result = quick(QuickAlignSpin);
    EXPECT_TRUE(failsWith(result.status, -2, "Timed out waiting for the optical switch."));
    // The optics passed their double check, but a switch that cannot be put back turns the run
    // into a failure, and success is withheld.
    EXPECT_EQ(result.success, 0);
    EXPECT_THAT(traceOf("quick_spin.txt"), Contains("Double check passed."));
}

TEST_F(Alignment, ADeadDetectorFailsTheSignalCheck)
{
    int runs = 0;
    for (const std::size_t channel : {0, 1, 2}) {
        prepare({});
        // Each dead detector is tried with another procedure: 0 with the quick one, 1 and 2 with
        // CoarseAlign's selectors 0 and 1. The trace file is looked up by the same index.
        sim::setup().converter.deadDetectors[channel] = true;
        const Result result = channel == 0 ? quick(QuickAlignSpin) : coarse(CoarseAlign, channel - 1);
        EXPECT_TRUE(
            failsWith(result.status, -1, HasSubstr("The signal values are outside of the normal range.")));
        EXPECT_THAT(result, FieldsAre(-1, 0, 0));
        EXPECT_THAT(traceOf(std::array{"quick_spin.txt", "motor_pos.txt", "motor_pos_sp.txt"}[channel]),
                    Contains("Signal values are outside of the normal range. Aborting."));
        // The three sweeps of the signal check, and none for a score.
        EXPECT_EQ(sim::journal().sweeps.size(), 3U);
        expectTidiedUp(++runs);
    }
}

TEST_F(Alignment, FailsWithoutAnInstrument)
{
    EXPECT_THAT(quick(QuickAlignSP), FieldsAre(-1, 0, 0));
    EXPECT_THAT(coarse(Align_Spin), FieldsAre(-1, 0, 0));
    EXPECT_THAT(user.messages, IsEmpty());
    // The display is closed even when a procedure fails before it can do anything, once per call.
    EXPECT_EQ(user.closedDisplays, 2);
}

TEST_F(Alignment, CancelStopsEachStageWithoutSuccess)
{
    struct Case {
        int mode; ///< -1 for the quick procedure
        const char* traceFile;
        const char* status;
    };
    // The raster begins at 272 on each motor. From there motor 1 is 128 steps off and motor 4 is
    // 158, too far to pass but near enough for a refinement to begin, so each of the stages below
    // is reached early.
    const Optimum near{{1, 400}, {2, 272}, {3, 272}, {4, 430}, {5, 272}};
    int runs = 0;
    for (const Case& when : {Case{-1, "quick_spin.txt", "Attempting alignment: Step 3"},
                             Case{0, "motor_pos.txt", "Evaluating position 1 (of 1000)"},
                             Case{0, "motor_pos.txt", "Attempting alignment: Step 1"},
                             Case{1, "motor_pos_sp.txt", "Attempting alignment: Step 1, position 2"}}) {
        SCOPED_TRACE(when.status);
        prepare(near);
        std::size_t sweepsAtCancel = 0;
        user.wantsToCancel = [&] {
            // Noted at each question, so in the end it holds the count at the one that was
            // answered with yes. The equality below then proves that no sweep followed the cancel.
            sweepsAtCancel = sim::journal().sweeps.size();
            return user.progress.back().status == when.status;
        };
        EXPECT_THAT(when.mode < 0 ? quick(QuickAlignSpin) : coarse(CoarseAlign, when.mode),
                    FieldsAre(0, 0, 1));
        EXPECT_EQ(sim::journal().sweeps.size(), sweepsAtCancel);
        EXPECT_THAT(traceOf(when.traceFile), Contains("User pressed Cancel"));
        expectTidiedUp(++runs);
    }

    // Neither optics that are aligned nor a search that has not begun make an exception.
    prepare({});
    user.wantsToCancel = [] { return true; };
    EXPECT_THAT(quick(QuickAlignSpin), FieldsAre(0, 0, 1));
    elapsedMs = 7;
    EXPECT_THAT(coarse(Align_Spin), FieldsAre(0, 0, 1));
    // Motor 1 has reached the start of the raster and motor 2 still stands where it was: the
    // cancel took effect between two motors.
    EXPECT_THAT((std::array{sim::motorPosition(1), sim::motorPosition(2)}), ElementsAre(272, 3500));
    // A run cancelled this early leaves the caller's elapsed time as it was.
    EXPECT_EQ(elapsedMs, 7U);
    expectTidiedUp(runs + 2);
}

} // namespace
