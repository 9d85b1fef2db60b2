// The libraries as they are installed, down to the system calls of libusb.
#include "simulator/Instrument.hpp"
#include "tests/support/Failures.hpp"
#include "tests/support/Files.hpp"
#include "tests/transport/libusb/EmulatedBus.hpp"

#include <wyx/acquisition.h>
#include <wyx/configuration.h>
#include <wyx/front_end.h>
#include <wyx/hardware.h>
#include <wyx/laser.h>
#include <wyx/profile.h>

#include <KvCore/CommPlugin.hpp>
#include <KvCore/PluginLoader.hpp>

#include <cstdlib>

namespace {

using namespace test;
using kv::message::communicationFailure;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class Libusb : public testing::Test {
protected:
    Libusb() { unsetenv("USBLINK_DEVICE"); }

    static std::unique_ptr<kv::CommPlugin> loadPlugin()
    {
        return std::unique_ptr<kv::CommPlugin>(
            kv::PluginLoader::getInstance().loadPlugin<kv::CommPlugin>("UsbLink", PLUGIN_DIRECTORY));
    }

    static void expectAnswers()
    {
        std::array<std::uint8_t, 3> version{};
        EXPECT_TRUE(succeeds(getFGPAversion_numeric(&version[0], &version[1], &version[2])));
        EXPECT_THAT(version, ElementsAre(3, 1, 4));
    }

    EmulatedBus bus;
    LogCapture log;
};

/// Arms an acquisition of this many samples that begins with the laser's next sweep.
void arm(kv::CommPlugin& plugin, std::uint32_t samples)
{
    const auto byte = [&](int place) { return static_cast<std::uint8_t>(samples >> (8 * place)); };
    std::vector<std::uint8_t> frame{0,    0x01, 0,       0,    0,    0,       0,    0, // write registers
                                    0x3C, 0x41, byte(0), 0x3D, 0x41, byte(1), 0x3E, 0x41, byte(2),
                                    0x3F, 0x41, byte(3), 0x10, 0x41, 1};
    plugin.send(frame, kv::Timeout(4000));
    plugin.recv(frame, kv::Timeout(4000));
}

int countCrossings(std::span<const std::int16_t> samples)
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
    ASSERT_TRUE(succeeds(LoadConfiguration()));
    EXPECT_EQ(CfgGetTriggerDelay(), 500);

    constexpr std::uint32_t count = 360'000;
    const auto plugin = loadPlugin();
    plugin->connect(kv::Timeout(0));
    ASSERT_TRUE(succeeds(setLaserType(CfgGetLaserType())));
    ASSERT_TRUE(succeeds(setLaserState(1)));
    ASSERT_TRUE(succeeds(setWavelength_sgl(1545, 1555)));
    ASSERT_TRUE(succeeds(SetTriggerMode(1, 0, 1)));
    arm(*plugin, count);
    ASSERT_TRUE(succeeds(setSweepState(1)));
    kv::kvsleep(10'000);

    std::vector<std::int16_t> samples(2 * count);
    ASSERT_TRUE(succeeds(ReadChannelData(0, count, 0x22, samples.data())));
    EXPECT_EQ(bus.largestTransferBytes, 0x100000);

    // A fringe takes as many samples as the reflection's delay goes into the trigger's.
    const double fringes = count * (20 + 2 * 1.5 * 3 / 0.299792458) / 500;
    EXPECT_NEAR(countCrossings(std::span(samples).first(count)), 2 * fringes, 2);
    EXPECT_NEAR(countCrossings(std::span(samples).last(count)), 2 * fringes, 2);
}

TEST_F(Libusb, DownloadsFirmwareToABareMicroController)
{
    bus.plugIn(0x04B4, 0x8613);
    writeFile(pathOf("firmware.hex"), ":0300300002337A1E\r\n:00000001FF\r\n");
    kv::Config config;
    config.setString("HexFile", pathOf("firmware.hex"));
    const auto plugin = loadPlugin();
    plugin->configure(config);
    plugin->connect(kv::Timeout(0));

    using Request = sim::VendorRequest;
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
    EXPECT_EQ(bus.resets, 0);

    bus.claimedElsewhere = false;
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
    EXPECT_EQ(bus.clearedHalts, 1);
    expectAnswers();
}

TEST_F(Libusb, AWaitWithNoTimeLeftEnds)
{
    bus.plugIn();
    const auto plugin = loadPlugin();
    plugin->connect(kv::Timeout(0));
    kv::CommBuffer reply(10);
    EXPECT_EQ(kv::guarded([&] { plugin->recv(reply, 7, 1, kv::Timeout(0)); }), -1);
    EXPECT_THAT(
        log.texts(),
        Contains("Failed to receive packet. libusb could not finish the transfer: Operation timed out."));
}

} // namespace
