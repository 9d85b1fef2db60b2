// Every plain export returns, whatever came before it.
#include "tests/support/Files.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/User.hpp"
#include "tests/system/ExportTable.hpp"
#include "tests/system/SmallInstrument.hpp"

#include <wyx/diagnostics.h>
#include <wyx/hardware.h>

#include <KvCore/platform/File.hpp>
#include <KvCore/platform/Paths.hpp>

#include <filesystem>
#include <fstream>
#include <set>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

namespace {

using namespace test;
using namespace testing;

// Each exported name takes one entry with its address out of the multiset, so two names for one
// function need two entries in the tables. What is left at the end has more entries than names.
TEST(ExportTable, HasEveryPlainExport)
{
    // Several exports may be one function.
    std::multiset<const void*> called;
    for (const auto* table : {&ordinaryCalls, &stateChangingCalls, &alignmentSearchCalls}) {
        for (const ExportCall& call : *table)
            called.insert(call.address());
    }
    std::ifstream exports(EXPORT_LIST);
    for (std::string name, rest; exports >> name && std::getline(exports, rest);) {
        if (!name.starts_with("_Z")) {
            EXPECT_TRUE(called.extract(dlsym(RTLD_DEFAULT, name.c_str()))) << "The table lacks " << name;
        }
    }
    EXPECT_THAT(called, IsEmpty()) << "These are listed twice.";
}

void measure()
{
    sim::Setup setup = smallInstrument();
    setup.fibre = {.lengthM = 4, .reflections = {{.positionM = 2, .returnLossDb = -40}}};
    startCalibrated(setup, smallRange);
    acquire(0, smallRange);
    acquire(4, smallRange);
    // Cleared only now, because calibration needs the internal fibre and both scans need the link.
    // Scans that the listed calls start later have no fibre to simulate.
    sim::setup().optics.internalFibreM = 0;
    sim::setup().fibre.lengthM = 0;
}

/// In a copy of the process, so that this one's library stays untouched.
void writeInputFiles()
{
    ASSERT_TRUE(inCopyOfProcess([] {
        measure();
        // The bare file name relies on SetUp having changed the working directory first.
        require(ZYRSDK_SaveBinaryFile(0, measurementFile));
        return true;
    }));
    sim::setUp(smallInstrument());
    writeFile(pathOf(configurationFile), sim::eepromText());
    writeFile(pathOf(lightPathFile), "[RezizUzer]\nOutputFolder=output\nTempFolder=output\n");
}

// Fills the same slots as measure(), but from the saved file, so writeInputFiles() must have run.
void becomeVirtual()
{
    uint8_t configured = 0;
    uint8_t calibrated = 0;
    uint8_t slots = 0;
    require(ZYRSDK_Init(1, &configured, &calibrated, &slots));
    require(ZYRSDK_LoadBinaryFile(0, measurementFile));
    require(ZYRSDK_LoadBinaryFile(4, measurementFile));
}

struct State {
    const char* name;
    // Runs in the test's own process, so each copy made for the calls starts out in this state.
    void (*enter)();
};

const std::array states{
    State{"BeforeInitialisation", [] {}},
    State{"OnlyConnected", [] { require(initCypress()); }},
    State{"OnTheVirtualInstrument", becomeVirtual},
    State{"AfterTheDiagnostics", [] { measure(), require(configureSysDiag()); }},
    State{"Ready", measure},
};

class WrongOrder : public TestWithParam<State> {
protected:
    void SetUp() override
    {
        std::filesystem::current_path(pathOf(""));
        writeInputFiles();
        GetParam().enter();
    }

    /// First each call as it is listed, then each with its absurd arguments, all in one copy of the process.
    static void callInTurn(std::span<const ExportCall> calls)
    {
        const std::string latestCall = pathOf("latest call");
        const auto survived = inCopyOfProcess([&] {
            std::ofstream record(latestCall);
            const auto make = [&](const ExportCall& call, const std::string& description) {
                // Flushed before the call, since a crash would lose buffered text. The file is
                // overwritten from its start but not shortened, so the zero byte ends the text:
                // behind a short name the tail of a longer one remains, and c_str() below stops
                // before it.
                record.seekp(0) << call.name() << description << '\0' << std::flush;
                call.make();
            };
            for (const ExportCall& call : calls)
                make(call, "");
            for (const ExportCall& call : calls) {
                for (const auto& [description, variant] : call.absurdVariants())
                    make(variant, ", where " + description);
            }
            return true;
        });
        EXPECT_TRUE(survived) << "In " << readFile(latestCall).c_str();
    }

    // A copy for each call keeps what it does to the library's state from reaching the next one.
    static void callApart(std::span<const ExportCall> calls)
    {
        for (const ExportCall& call : calls)
            callInTurn({&call, 1});
    }
};

TEST_P(WrongOrder, EveryExportReturns)
{
    // A search for an alignment would take longer than all the rest.
    User user;
    // Answers no three times and yes from the fourth poll on. Polls in one copy of the process
    // leave the count in the others alone.
    user.wantsToCancel = [polls = 0]() mutable { return ++polls > 3; };

    callInTurn(ordinaryCalls);
    callApart(stateChangingCalls);

    // The tests that read the alignment's traces take the same lock.
    const kv::platform::Descriptor folder{open(kv::platform::programDirectory().c_str(), O_RDONLY)};
    // Waits for any other holder, then keeps the lock while the folder stays open. The calls above
    // run without it.
    flock(folder.number(), LOCK_EX);
    callApart(alignmentSearchCalls);
}

// The state's name becomes the end of the test's name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(, WrongOrder, ValuesIn(states), [](const auto& state) { return state.param.name; });

} // namespace
