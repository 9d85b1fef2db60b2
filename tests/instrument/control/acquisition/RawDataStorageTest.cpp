#include "instrument/control/acquisition/RawDataStorage.hpp"

#include "instrument/control/profile/ProfileRecord.hpp"
#include "tests/support/Failures.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/platform/Memory.hpp>
#include <wyx/configuration.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace wyx;
using test::failsWith;
using test::succeeds;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::size_t points = 32768;

/// With a delay of 10 ns, the longest scan has `points`.
void configure(const std::string& triggerDelayNs = "10")
{
    const std::string text =
        "Low Limit (nm)=1530\nHigh Limit (nm)=1566\nDAQ Extend (nm)=0.5\nTrigger Delay (ns)=" +
        triggerDelayNs;
    ASSERT_TRUE(succeeds(LoadConfigurationFromString(text.c_str())));
}

std::vector<std::string> memoryMap()
{
    std::vector<std::string> rows;
    for (uint32_t row = 0; row < getMemInfo(); ++row) {
        char name[WYX_MEM_MAP_TEXT_BYTES];
        char description[WYX_MEM_MAP_TEXT_BYTES];
        uint32_t bytes = 0, elementBytes = 0, count = 0;
        EXPECT_EQ(getMemMapEntry(row, name, description, &bytes, &elementBytes, &count), 0);
        rows.push_back(kv::toText(name, "|", description, "|", bytes, "|", elementBytes, "|", count));
    }
    return rows;
}

/// A figure in KiB from the kernel's account of this process, in bytes.
std::size_t processBytes(const std::string& label)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word && word != label) {
    }
    std::size_t kibibytes = 0;
    status >> kibibytes;
    return kibibytes << 10;
}

TEST(RawDataStorage, MeasurementLayoutHasEveryBlockAndDescribesIt)
{
    EXPECT_EQ(ZYR_GetNumTraces(), 4);
    configure();
    ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 1, 0)));
    const std::size_t rawSamples = 4 * std::size_t{getRawScanSize()};
    EXPECT_EQ(ZYR_GetNumTraces(), 5);
    EXPECT_EQ(getRawDataBuffer().size(), rawSamples);
    EXPECT_EQ(getTransferBuffer().size(), rawSamples);
    EXPECT_EQ(getTempMemory().size(), 2 * points);
    EXPECT_EQ(getTraceSegment(5).size(), 2 * points);
    EXPECT_TRUE(getTraceSegment(6).empty());
    EXPECT_TRUE(getTraceSegment(255).empty());

    const CalVectors vectors = getCalVectors(); // 4 x 32768 x 1 ns / 10 ns = 13107, rounded up
    EXPECT_EQ(vectors.w.size(), 16384u);
    EXPECT_EQ(vectors.y.size(), 32768u);
    EXPECT_EQ(vectors.y.data(), vectors.w.data() + 16384);

    EXPECT_THAT(
        memoryMap(),
        ElementsAre(kv::toText("Raw Data Buffer|Used to store raw FLOAT32 data|", 4 * rawSamples, "|4|6"),
                    "ZYR Trace Memory|2 Segments required for each trace|1572864|4|12",
                    "ZYR Cal Data|Calibration Vectors W and Y|196608|4|2", "Temporary Memory||262144|4|2"));
    EXPECT_EQ(getMemMapEntry(10, nullptr, nullptr, nullptr, nullptr, nullptr), -3);
}

TEST(RawDataStorage, LeavesOutWhatIsNotAskedFor)
{
    configure();
    ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 1, 1)));
    EXPECT_TRUE(getTransferBuffer().empty());
    EXPECT_TRUE(getCalVectors().w.empty());
    EXPECT_EQ(getMemInfo(), 3u);
    for (const float unusedLengthNs : {-1.0F, NAN})
        EXPECT_TRUE(succeeds(CreateRawDataStorageZYR(6, unusedLengthNs, 1)));

    ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 0, 0)));
    EXPECT_FALSE(getTransferBuffer().empty());
    EXPECT_EQ(getMemInfo(), 3u);
}

TEST(RawDataStorage, EachLayoutReplacesTheLastAndKeepsItsBuffersApart)
{
    configure();
    // The whole range takes 43792 samples, rounded up, and its two extensions 1247.
    const std::pair<int (*)(), std::size_t> layouts[] = {{CreateRawDataStorageGeneric, 65536 + 1247},
                                                         {CreateRawDataStorage_SysDiag, 65536 + 1247},
                                                         {CreateRawDataStorageOFDR, getRawScanSize()}};
    for (const auto& [create, samplesPerChannel] : layouts) {
        ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 1, 0)));
        const uint64_t generation = storageGeneration();
        ASSERT_TRUE(succeeds(create()));
        EXPECT_NE(storageGeneration(), generation);
        EXPECT_TRUE(getTraceSegment(0).empty() && getTempMemory().empty() && getCalVectors().y.empty());
        EXPECT_EQ(getMemInfo(), 4u);

        EXPECT_EQ(getTransferBuffer().size(), 6 * samplesPerChannel);
        std::ranges::fill(getTransferBuffer(), -1);
        EXPECT_EQ(std::ranges::count(getRawDataBuffer(), 0.0F), 6 * samplesPerChannel);
    }

    const uint64_t generation = storageGeneration();
    releaseRawDataStorage();
    EXPECT_NE(storageGeneration(), generation);
    EXPECT_TRUE(getRawDataBuffer().empty() && getTransferBuffer().empty());
}

TEST(RawDataStorage, ARefusedLayoutSparesTheOldOne)
{
    EXPECT_TRUE(failsWith(CreateRawDataStorageZYR(6, 1, 0), -1, HasSubstr("configuration")));
    EXPECT_TRUE(failsWith(CreateRawDataStorageGeneric(), -1, HasSubstr("configuration")));
    configure();
    ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 1, 0)));
    const uint64_t generation = storageGeneration();

    EXPECT_EQ(CreateRawDataStorageZYR(11, 1, 0), -3);
    EXPECT_EQ(CreateRawDataStorageZYR(5, -1, 0), -3);
    EXPECT_EQ(CreateRawDataStorageZYR(5, NAN, 0), -3);
    EXPECT_TRUE(failsWith(CreateRawDataStorageZYR(5, 1e30F, 0), -1, HasSubstr("memory")));
    profile().rawScanSize = (1 << 28) + 1; // in 32 bits, 16 bytes of each would be 16 bytes in all
    EXPECT_TRUE(failsWith(CreateRawDataStorageZYR(5, 1, 0), -1, HasSubstr("memory")));
    EXPECT_TRUE(failsWith(CreateRawDataStorageOFDR(), -1, HasSubstr("memory")));
    EXPECT_EQ(storageGeneration(), generation);
    EXPECT_EQ(ZYR_GetNumTraces(), 5);
}

TEST(RawDataStorage, RunningOutOfMemoryHalfWayLeavesNothing)
{
    ASSERT_TRUE(succeeds(LoadDefaultConfiguration())); // a raw buffer of 67 MiB, and 32 MiB to a slot
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const kv::ScopeExit restore([=] { setrlimit(RLIMIT_AS, &limit); });
    const std::size_t usedBytes = processBytes("VmSize:");
    limit.rlim_cur = usedBytes + (150 << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);

    EXPECT_TRUE(failsWith(CreateRawDataStorageZYR(6, 1, 0), -1,
                          HasSubstr("The required amount of memory could not be allocated")));
    EXPECT_TRUE(getRawDataBuffer().empty());
    EXPECT_EQ(getMemInfo(), 0u);
    EXPECT_LT(processBytes("VmSize:"), usedBytes + (16 << 20));
}

TEST(RawDataStorage, AnOrdinaryUserLocksWhatIsAllowed)
{
    constexpr rlim_t allowedBytes = 2 << 20;
    const rlimit limit{0, allowedBytes};
    if (setrlimit(RLIMIT_MEMLOCK, &limit) != 0)
        GTEST_SKIP() << "This system lets a process lock less than 2 MiB.";
    const uid_t user = geteuid();
    constexpr uid_t nobody = 65534;
    ASSERT_TRUE(user != 0 || seteuid(nobody) == 0);
    const kv::ScopeExit restore([=] { EXPECT_EQ(seteuid(user), 0); });

    test::LogCapture log;
    configure();
    ASSERT_TRUE(succeeds(CreateRawDataStorageGeneric()));
    EXPECT_NEAR(processBytes("VmLck:"), getTransferBuffer().size_bytes() + (1 << 20), getpagesize());
    EXPECT_THAT(log.texts(), testing::IsEmpty());

    configure("400");
    for (const auto create :
         {CreateRawDataStorageGeneric, CreateRawDataStorageOFDR, CreateRawDataStorage_SysDiag}) {
        log.clear();
        EXPECT_TRUE(succeeds(create()));
        EXPECT_EQ(processBytes("VmLck:"), allowedBytes);
        EXPECT_THAT(log.texts(), ElementsAre(HasSubstr("lock only 2097152")));
    }
    releaseRawDataStorage();
    EXPECT_EQ(processBytes("VmLck:"), 0u);

    // A limit that would do, but that the host has used up, is a failure. The layout can still be used.
    const kv::platform::VirtualBlock hostsOwn(allowedBytes);
    ASSERT_TRUE(hostsOwn.lock(allowedBytes));
    configure();
    EXPECT_TRUE(failsWith(CreateRawDataStorageGeneric(), -1, "Failed to lock storage"));
    EXPECT_TRUE(failsWith(CreateRawDataStorage_SysDiag(), -1, "Unable to lock memory"));
    EXPECT_FALSE(getRawDataBuffer().empty());
}

} // namespace
