// A host that is linked with nothing of ours, and keeps what it loads to itself, as an interpreter does.
#include "simulator/simulator.h"
#include "tests/support/Files.hpp"
#include "tests/support/Process.hpp"

#include <wyx/sdk.h>
#include <wyx/storage.h>

#include <gmock/gmock.h>

#include <dlfcn.h>

// Weak, so that the test also links without LeakSanitizer; the addresses are then null and must be
// tested before a call.
extern "C" [[gnu::weak]] void __lsan_disable();
extern "C" [[gnu::weak]] void __lsan_enable();

namespace {

using namespace test;
using namespace testing;

// Holds one reference to a loaded library. Two objects of the same name share a single loaded
// image, which can go away once the last of them is destroyed.
class Library {
public:
    explicit Library(const std::string& name)
        : handle_(dlopen((SIMULATED_DIRECTORY "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        // The destructor does not run after a throwing constructor, so dlclose is not given the
        // null handle.
        if (handle_ == nullptr)
            throw std::runtime_error(dlerror());
    }
    ~Library() { dlclose(handle_); }

    // Callers name the type as decltype of the declared function, which is not evaluated and so
    // leaves no symbol to link. The pointer is valid only while the library stays loaded.
    template <class Function>
    Function* find(const char* name) const
    {
        return reinterpret_cast<Function*>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

bool isLoaded(const std::string& name)
{
    // The kernel lists the path of each mapped file here, so a part of the file name is enough.
    return readFile("/proc/self/maps").find(name) != std::string::npos;
}

/// The libraries whose version lines are in the log, in order.
std::vector<std::string> loggedVersions()
{
    std::vector<std::string> libraries;
    std::istringstream log(readFile(pathOf("log")));
    for (std::string word; log >> word;) {
        // Keeps what stands before the marker within the word: "ZYRVersionLog::init" yields "ZYR".
        if (const std::size_t end = word.find("VersionLog::init"); end != std::string::npos)
            libraries.push_back(word.substr(0, end));
    }
    return libraries;
}

// Hands the status back instead of checking it, because without a calibration the first call is
// expected to return KV_FAILED.
int initialise(const Library& wyx32)
{
    uint8_t configured = 0;
    uint8_t calibrated = 0;
    uint8_t slots = 0;
    // The connection lasts until the process ends, so LeakSanitizer would miss it once wyx32 is gone.
    if (__lsan_disable != nullptr)
        __lsan_disable();
    const int status = wyx32.find<decltype(ZYRSDK_Init)>("ZYRSDK_Init")(0, &configured, &calibrated, &slots);
    if (__lsan_enable != nullptr)
        __lsan_enable();
    EXPECT_EQ(configured, 1);
    return status;
}

// The reference reflector must be connected for the first step alone and is taken away again
// before the internal calibration.
void calibrate(const Library& wyx32, const Library& simulator)
{
    uint8_t alignmentOk = 0;
    wyx32.find<decltype(ZYRSDK_SetCalibrationRange)>("ZYRSDK_SetCalibrationRange")(1548, 1549.3F);
    simulator.find<decltype(Sim_ConnectReferenceReflector)>("Sim_ConnectReferenceReflector")();
    EXPECT_EQ(wyx32.find<decltype(ZYRSDK_CalibrateReflector)>("ZYRSDK_CalibrateReflector")(), KV_OK);
    simulator.find<decltype(Sim_Disconnect)>("Sim_Disconnect")();
    EXPECT_EQ(wyx32.find<decltype(ZYRSDK_CalibrateInternal)>("ZYRSDK_CalibrateInternal")(&alignmentOk),
              KV_OK);
}

int scan(const Library& wyx32)
{
    uint8_t wavelengthCalFailed = 0;
    uint8_t overflow = 0;
    return wyx32.find<decltype(ZYRSDK_Acquire)>("ZYRSDK_Acquire")(0, 1548, 1549.3F, &wavelengthCalFailed,
                                                                  &overflow);
}

TEST(PrivateHost, LoadingReachesNoInstrumentAndEachLibraryLogsItsVersionOnce)
{
    ASSERT_FALSE(isLoaded("libKvCore"));
    // Has to precede the first Library, since loading alone already writes version lines.
    setenv("KVCORE_LOG", pathOf("log").c_str(), 1);

    const Library wyx32("libwyx32.so");
    // Raises the reference count without initialising the library's statics again, so no second
    // line may appear.
    const Library again("libwyx32.so");
    EXPECT_FALSE(isLoaded("libUsbLink")) << "the only way to the instrument";
    EXPECT_THAT(loggedVersions(), ElementsAre("KvMath", "ZYR"));

    initialise(wyx32);
    initialise(again);
    EXPECT_THAT(loggedVersions(), ElementsAre("KvMath", "ZYR", "UsbLink"));
}

TEST(PrivateHost, MeasuresUnloadsAndMeasuresAgain)
{
    // Optional, so that the library can be closed and loaded again within the test. The simulator
    // has its own handle and stays loaded throughout, which keeps the reflection added below.
    std::optional<Library> wyx32("libwyx32.so");
    ASSERT_EQ(initialise(*wyx32), KV_FAILED) << "for want of a calibration";
    const Library simulator("libSimulator.so");
    calibrate(*wyx32, simulator);
    simulator.find<decltype(Sim_AddReflection)>("Sim_AddReflection")(3, -45);

    // The failure is thrown in the plug-in, and caught in wyx32.
    simulator.find<decltype(Sim_FailTransfer)>("Sim_FailTransfer")(0);
    EXPECT_LT(scan(*wyx32), KV_OK);

    char name[WYX_MEM_MAP_TEXT_BYTES];
    char description[WYX_MEM_MAP_TEXT_BYTES];
    std::size_t storageBytes = 0;
    // Adds up the storage that the library itself reports, to be compared with what the process
    // gives back on unloading.
    const auto rows = static_cast<uint8_t>(wyx32->find<decltype(getMemInfo)>("getMemInfo")());
    for (uint8_t row = 0; row < rows; ++row) {
        uint32_t bytes = 0;
        uint32_t unused = 0;
        wyx32->find<decltype(getMemMapEntry)>("getMemMapEntry")(row, name, description, &bytes, &unused,
                                                                &unused);
        storageBytes += bytes;
    }
    // Without a substantial sum the comparison after the unloading would prove next to nothing.
    ASSERT_GT(storageBytes, 50'000'000U);
    const std::size_t mapped = mappedBytes();
    wyx32.reset();
    EXPECT_FALSE(isLoaded("libwyx32"));
    // The storage must return to the system along with the library; freed memory that stays mapped
    // would fail here.
    EXPECT_LE(mappedBytes(), mapped - storageBytes);

    wyx32.emplace("libwyx32.so");
    // Succeeds this time, with no new calibration, where the first call returned KV_FAILED.
    ASSERT_EQ(initialise(*wyx32), KV_OK);
    ASSERT_EQ(scan(*wyx32), KV_OK);
    float lossDb = 0;
    wyx32->find<decltype(ZYRSDK_CalcReturnLoss)>("ZYRSDK_CalcReturnLoss")(0, 3, 0.05F, WYX_UNIT_M, &lossDb);
    EXPECT_NEAR(lossDb, -45, 0.5);
}

} // namespace
