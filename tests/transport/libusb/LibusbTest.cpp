// The libraries as they are installed, down to the system calls of libusb.
#include "simulator/Instrument.hpp"
#include "tests/support/Failures.hpp"
#include "tests/support/Files.hpp"
#include "tests/transport/libusb/EmulatedBus.hpp"

#include <wyx/diagnostics.h>
#include <wyx/hardware.h>
#include <wyx/laser.h>
#include <wyx/profile.h>

#include <KvCore/CommPlugin.hpp>
#include <KvCore/PluginLoader.hpp>

#include <cstdlib>
#include <filesystem>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace test;
using kv::message::communicationFailure;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Every test plugs the instrument in itself, so that it can first choose the ids and prepare the
// simulator.
class Libusb : public testing::Test {
protected:
    // One test below sets the variable and leaves it set. In the same process the tests after it
    // would then look for 1234:abcd and pass the usual instrument by.
    Libusb() { unsetenv("USBLINK_DEVICE"); }

    // For tests that need a HexFile setting or a timeout of their own, which initCypress() does
    // not take. The caller owns the plug-in.
    static std::unique_ptr<kv::CommPlugin> loadPlugin()
    {
        return std::unique_ptr<kv::CommPlugin>(
            kv::PluginLoader::getInstance().loadPlugin<kv::CommPlugin>("UsbLink", PLUGIN_DIRECTORY));
    }

    static void expectAnswers()
    {
        // Zeros to begin with, so a call that reports success without filling them in fails the
        // comparison.
        std::array<std::uint8_t, 3> version{};
        EXPECT_TRUE(succeeds(getFGPAversion_numeric(&version[0], &version[1], &version[2])));
        EXPECT_THAT(version, ElementsAre(3, 1, 4));
    }

    EmulatedBus bus;
    LogCapture log;
};

/// From now on the mode of a file binds this thread, even if it is root's.
void heedFileModes()
{
    // Version 3 of the interface has 64-bit capability sets, split over two structs, and the
    // kernel fills both. Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> capabilities{};
    ASSERT_EQ(syscall(SYS_capget, &header, capabilities.data()), 0);
    // CAP_DAC_OVERRIDE is number 1 and so lies in the first word. It leaves the effective set
    // only, and nothing here puts it back, so it stays off for the rest of the thread.
    capabilities[0].effective &= ~(1U << CAP_DAC_OVERRIDE);
    ASSERT_EQ(syscall(SYS_capset, &header, capabilities.data()), 0);
}

// Zero counts as positive, so -1, 0, 1 is one crossing and not two. Fewer than two samples give 0.
int countCrossings(std::span<const float> samples)
{
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i] < 0) != (samples[i - 1] < 0);
    return crossings;
}

TEST_F(Libusb, ReadsTheConfigurationAndAcquiresASweep)
{
    sim::setUp({.optics = {.triggerDelayNs = 500, .reflectionDelayNs = 20},
                .fibre = {.reflections = {{.positionM = 3, .returnLossDb = -25}}}});
    bus.plugIn();
    ASSERT_TRUE(succeeds(initCypress()));
    ASSERT_TRUE(succeeds(configureSysDiag()));
    ASSERT_TRUE(succeeds(LoadCfg_SysDiag()));
    // This is the 500 given to the simulator above, so the value has come all the way from the
    // instrument.
    EXPECT_EQ(CfgGetTriggerDelay(), 500);
    ASSERT_TRUE(succeeds(setLaserState(1)));

    std::uint32_t count = 0;
    std::uint8_t overRange = 0;
    std::array<std::uint8_t, 6> channelsOverRange{};
    ASSERT_TRUE(succeeds(acquireSysDiagData(1545, 1547, &count, &overRange, channelsOverRange.data(), 0)));
    ASSERT_EQ(count, 131072U);
    // 131072 samples of two bytes in six channels make 1572864 bytes, which must be split at
    // 1048576.
    EXPECT_EQ(bus.largestTransferBytes, 0x100000) << "six channels of these are 1.5 MiB";

    // A fringe takes as many samples as the reflection's delay goes into the trigger's.
    const double fringes = count * (20 + 2 * 1.5 * 3 / 0.299792458) / 500;
    std::vector<float> samples(count);
    for (const std::uint8_t channel : {1, 5}) {
        ASSERT_TRUE(succeeds(retrieveRawData(channel, samples.data(), &count, 0)));
        // The delay is 20 + 30.02 ns, so there are 131072 * 50.02 / 500 = 13112.6 fringes. Each
        // crosses zero twice, which makes about 26225 crossings; the tolerance of 2 covers the
        // fringes cut off at the ends.
        EXPECT_NEAR(countCrossings(samples), 2 * fringes, 2);
    }
}

TEST_F(Libusb, DownloadsFirmwareToABareMicroController)
{
    bus.plugIn(0x04B4, 0x8613);
    writeFile(pathOf("firmware.hex"), ":0300300002337A1E\r\n:00000001FF\r\n");
    kv::Config config;
    config.setString("HexFile", pathOf("firmware.hex"));
    const auto plugin = loadPlugin();
    // Before connect(), because a connected link refuses a new configuration.
    plugin->configure(config);
    plugin->connect(kv::Timeout(0));

    using Request = sim::VendorRequest;
    // The records go out in the order of the file, between the 1 and the 0 written to 0xE600. The
    // end record carries no data and still makes a request, the empty one to address 0.
    EXPECT_THAT(sim::journal().vendorRequests,
                ElementsAre(Request{0xA0, 0xE600, 0, {1}}, Request{0xA0, 0x0030, 0, {0x02, 0x33, 0x7A}},
                            Request{0xA0, 0, 0, {}}, Request{0xA0, 0xE600, 0, {0}}));
    EXPECT_EQ(bus.resets, 1);
    ASSERT_TRUE(succeeds(initCypress()));
    expectAnswers();
}

TEST_F(Libusb, TakesOnlyTheDeviceOfTheWantedId)
{
    bus.plugIn(0x1234, 0xABCD);
    EXPECT_TRUE(failsWith(initCypress(), -1, communicationFailure));
    EXPECT_THAT(log.texts(), Contains("Cypress USB device not connected."));

    // The x at the end must spoil the whole value. A parser that stopped after the fourth digit
    // would find the device that is plugged in.
    setenv("USBLINK_DEVICE", "1234:abcdx", 1);
    EXPECT_TRUE(failsWith(initCypress(), -1, communicationFailure));
    EXPECT_THAT(log.texts(), Contains(HasSubstr("not of the form vvvv:pppp")));

    setenv("USBLINK_DEVICE", "1234:abcd", 1);
    EXPECT_TRUE(succeeds(initCypress()));
}

TEST_F(Libusb, LeavesAnInstrumentAloneThatAnotherProcessHolds)
{
    bus.plugIn();
    bus.claimedElsewhere = true;
    EXPECT_TRUE(failsWith(initCypress(), -1, communicationFailure));
    EXPECT_THAT(log.texts(), testing::IsSupersetOf({"libusb could not claim the interface: Resource busy.",
                                                    "Cypress USB unable to open device 0."}));
    // A reset would strike the other process too. So this refusal must not lead to the reset that
    // ConnectionTest expects after other failed opens.
    EXPECT_EQ(bus.resets, 0);

    bus.claimedElsewhere = false;
    EXPECT_TRUE(succeeds(initCypress()));
}

TEST_F(Libusb, SaysWhenTheUserMayNotOpenTheDevice)
{
    using std::filesystem::perms;
    bus.plugIn();
    // Without this, root could open the file whatever its mode, and the failure expected below
    // would not come.
    heedFileModes();
    // Reading alone is not enough: libusb opens the node for reading and writing.
    std::filesystem::permissions(bus.nodeFile(), perms::owner_read);
    EXPECT_TRUE(failsWith(initCypress(), -1, communicationFailure));
    EXPECT_THAT(log.texts(), Contains(HasSubstr("libusb could not open the device: Access denied")));
    EXPECT_THAT(log.texts(), Contains("Cypress USB unable to open device 0."));

    std::filesystem::permissions(bus.nodeFile(), perms::owner_read | perms::owner_write);
    EXPECT_TRUE(succeeds(initCypress()));
}

TEST_F(Libusb, InitialisesAgainWhileConnectedAndAfterTheCableWasPulled)
{
    bus.plugIn();
    ASSERT_TRUE(succeeds(initCypress()));
    ASSERT_TRUE(succeeds(initCypress()));
    expectAnswers();

    bus.unplug();
    EXPECT_TRUE(failsWith(SetLED(1, 1), -1, communicationFailure));
    // The instrument returns under a new address, so initCypress() has to look for it again and
    // cannot go on with the old handle.
    bus.plugIn();
    ASSERT_TRUE(succeeds(initCypress()));
    expectAnswers();
}

TEST_F(Libusb, AStalledEndpointIsCleared)
{
    bus.plugIn();
    ASSERT_TRUE(succeeds(initCypress()));
    sim::failTransfer(1, sim::Fault::error);
    EXPECT_TRUE(failsWith(SetLED(1, 1), -1, communicationFailure));
    // A halted endpoint refuses every transfer until the halt is cleared, so without this the next
    // command would fail as well.
    EXPECT_EQ(bus.clearedHalts, 1);
    expectAnswers();
}

TEST_F(Libusb, AWaitWithNoTimeLeftEnds)
{
    bus.plugIn();
    const auto plugin = loadPlugin();
    plugin->connect(kv::Timeout(0));
    kv::CommBuffer reply(10);
    // No command was sent, so no reply will come. To libusb a timeout of 0 means no limit, so
    // handing on the time left as it is would wait for ever.
    EXPECT_EQ(kv::guarded([&] { plugin->recv(reply, 7, 1, kv::Timeout(0)); }), -1);
    EXPECT_THAT(
        log.texts(),
        Contains("Failed to receive packet. libusb could not finish the transfer: Operation timed out."));
}

} // namespace
