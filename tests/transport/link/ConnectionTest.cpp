/*
 * Takes a UsbLink through configure, connect and disconnect, and checks what it asks of the
 * device, what it logs and whether it ends up connected. A test sets the fields of `script`, which
 * the scripted device consults at each call, and then compares `script.events` with the expected
 * order of calls. The firmware tests also write a .hex file, which the link reads when it connects
 * and not when it is configured.
 */
#include "tests/support/Files.hpp"
#include "tests/transport/link/ScriptedDevice.hpp"

namespace {

using namespace test;
using kv::message::communicationFailure;
using testing::ElementsAre;
using usblink::TransferType;

class Connection : public LinkFixture {
protected:
    // Call it while disconnected, as configure() fails otherwise. A bad text goes unnoticed here
    // and makes connect() fail.
    void configureFirmware(std::string_view text)
    {
        writeFile(pathOf("firmware.hex"), text);
        kv::Config config;
        config.setString("HexFile", pathOf("firmware.hex"));
        link.configure(config);
    }
};

// Three bytes for 0x0030, one for 0x1234 and the end record. With the two writes to E600 around
// them, a download makes five requests.
constexpr const char* firmware = ":0300300002337A1E\n:011234005564\n:00000001FF\n";

TEST_F(Connection, HoldsTheDeviceFromConnectToDisconnect)
{
    ASSERT_TRUE(succeeds(connect()));
    // From here on attachedCount() gives 0, so the second connect() succeeds only if it keeps the
    // open device and does not search again.
    script.attachedAtMs = 1'000'000;
    EXPECT_TRUE(succeeds(connect()));
    EXPECT_TRUE(failsWith(kv::guarded([&] { link.configure({}); }), -1, "Internal Error."));
    link.disconnect();

    EXPECT_FALSE(link.isConnected());
    EXPECT_THAT(script.events, ElementsAre("open", "transfer size 1048576", "close"));
}

TEST_F(Connection, GivesUpOnAMissingDeviceAtOnce)
{
    // The test's clock must still stand below 5 for the device to be missing.
    script.attachedAtMs = 5;
    EXPECT_TRUE(failsWith(connect(), -1, communicationFailure));
    EXPECT_THAT(log.texts(),
                ElementsAre("Cypress USB device not connected.", communicationFailure, "From here."));
    EXPECT_FALSE(link.isConnected());
}

TEST_F(Connection, ResetsOnceWhenTheDeviceWontOpen)
{
    // The first connect() uses up two refusals, one before its reset and one after. The second
    // meets the third refusal, resets and gets in.
    script.failingOpens = 3;
    EXPECT_TRUE(failsWith(connect(), -1, communicationFailure));
    EXPECT_THAT(log.texts(), ElementsAre("Refused.", "Cypress USB unable to open device 0.",
                                         communicationFailure, "From here."));
    EXPECT_TRUE(succeeds(connect()));
    EXPECT_THAT(script.events, ElementsAre("open", "reset", "open", "close", "open", "reset", "open",
                                           "transfer size 1048576"));
}

TEST_F(Connection, RefusesADeviceWithOtherEndpoints)
{
    const auto good = script.endpoints;
    const auto expectRefusal = [&](const std::string& fault) {
        log.clear();
        EXPECT_TRUE(failsWith(connect(), -1, communicationFailure));
        EXPECT_THAT(log.texts(),
                    ElementsAre("Cypress USB invalid device. Incorrect " + fault, communicationFailure));
        EXPECT_FALSE(link.isConnected());
        // Puts the list right again, so that each refusal has one cause only.
        script.endpoints = good;
    };

    for (const std::size_t count : {4, 6}) {
        script.endpoints.resize(count);
        expectRefusal("number of endpoints " + std::to_string(count) + ". Should be 5.");
    }
    // Place 0 is the control endpoint and is left out.
    for (std::size_t place = 1; place <= 4; ++place) {
        // Bit 7 of an address is the direction: 0x07 becomes 0x87, an input where an output
        // belongs.
        script.endpoints[place].address ^= 0x80;
        expectRefusal("endpoint directions.");
        script.endpoints[place].type = TransferType::interrupt;
        expectRefusal("endpoint attributes.");
    }
}

TEST_F(Connection, DownloadsFirmwareAndWaitsTwoMinutesForTheDeviceToReturn)
{
    configureFirmware(firmware);
    // The limit lies between this and the 120'510 that fails below, about half a second beyond two
    // minutes. It does not depend on the caller's timeout, which is 0.
    script.absenceAfterCycleMs = 120'490;
    ASSERT_TRUE(succeeds(connect()));
    EXPECT_THAT(script.events, ElementsAre("open", "A0 E600 0: 01", "A0 0030 0: 02 33 7A", "A0 1234 0: 55",
                                           "A0 0000 0:", "A0 E600 0: 00", "cycle", "close", "open",
                                           "transfer size 1048576"));

    // While connected, connect() would return without a download.
    link.disconnect();
    script.absenceAfterCycleMs = 120'510;
    EXPECT_TRUE(failsWith(connect(), -1, communicationFailure));
    EXPECT_FALSE(link.isConnected());
}

TEST_F(Connection, LeavesTheFirmwareRunningWhenTheFileIsBadOrMissing)
{
    // The second record should end in 64. The first is good, yet the events show no request at
    // all, because the whole file is checked before anything is written.
    configureFirmware(":0300300002337A1E\n:0112340055FF\n:00000001FF\n");
    EXPECT_TRUE(failsWith(connect(), -1, "Internal Error."));
    EXPECT_THAT(log.texts(),
                ElementsAre("Improperly formatted Cypress .hex file.", "Internal Error.", "From here."));

    std::remove(pathOf("firmware.hex").c_str());
    EXPECT_TRUE(failsWith(connect(), -1, testing::StartsWith("Could not open Cypress .hex file")));
    EXPECT_THAT(script.events, ElementsAre("open", "close", "open", "close"));
}

TEST_F(Connection, FailsWhicheverRequestOfADownloadIsRefused)
{
    configureFirmware(firmware);
    // 0 refuses the first of the five requests, 4 the last.
    for (int request = 0; request < 5; ++request) {
        log.clear();
        script.requestsBeforeRefusal = request;
        EXPECT_TRUE(failsWith(connect(), -1, communicationFailure)) << request;
        EXPECT_THAT(log.texts(), ElementsAre("Failed to write .hex data to Cypress: Refused.",
                                             communicationFailure, "From here."));
    }
}

} // namespace
