/*
 * Checks how UsbLink moves commands, replies and bulk data, and that it finds its way back after a
 * failure. `ask` sends a command, and the script's `onPacket` lines up a reply whose status is the
 * command's own code, so a reply to another command gives itself away. `acquire` only collects
 * bulk data and sends nothing. Tests that provoke a failure mostly end with `expectInStep` or
 * `expectReadOutIsItsOwn`, which fail if anything left over is taken for a new answer.
 */
#include "tests/transport/link/ScriptedDevice.hpp"

#include <algorithm>
#include <numeric>

namespace {

using namespace test;
using kv::message::communicationFailure;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

Bytes operator+(Bytes first, const Bytes& second)
{
    std::ranges::copy(second, std::back_inserter(first));
    return first;
}

// Wraps from 255 to 0, so ramp(600) has a 0 at index 255. A lost or shifted stretch shows, unless
// it is a multiple of 256 long.
Bytes ramp(std::size_t count, std::uint8_t first = 1)
{
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The count has its low byte first: 0x23, 0x01 is 0x0123, or 291.
Bytes header(std::uint8_t code, std::uint8_t countLow = 0, std::uint8_t countHigh = 0)
{
    return {code, 0, 0, countLow, countHigh, 0, 0};
}

// Packets begin with a 1 in both directions. `ask` leaves a 0 in that place, and the link puts in
// the 1.
Bytes packet(const Bytes& payload)
{
    return Bytes{1} + payload;
}

class Exchange : public LinkFixture {
protected:
    /// The firmware answers each command with its code, as the status, after `delayMs`.
    void SetUp() override
    {
        ASSERT_TRUE(succeeds(connect()));
        // connect() may have read already to clear the endpoints, and the tests compare the sizes
        // of their own reads exactly.
        script.readSizes.clear();
        // `delayMs` is read when a command goes out, so a test can change it between two commands.
        // The code is at index 1, behind the leading 1.
        script.onPacket = [this](const Bytes& command) {
            script.input[packetIn].push_back(
                {packet(header(0) + Bytes{command.at(1)}), kv::Timer::tickCountMs() + delayMs});
        };
    }

    /// Leaves the reply's data and status in `received`.
    int ask(const Bytes& message, std::size_t replyRoom = 1000)
    {
        return kv::guarded([&] {
            const kv::Timeout timeout(4000);
            Bytes frame = Bytes{0} + message;
            link.send(frame, timeout);
            kv::CommBuffer reply(replyRoom);
            // recv() counts the data without the status, hence the 1 more. If it throws,
            // `received` keeps what it had.
            const auto bytes = reply.getFrame(0, link.recv(reply, 7, 1, timeout) + 1);
            received.assign(bytes.begin(), bytes.end());
        });
    }

    int acquire(std::size_t count, const kv::Timeout& timeout = kv::Timeout(5000))
    {
        // The size must be right before the buffer is made, since the link writes through it into
        // `received`. The zeros show up bytes that never came.
        received.assign(count, 0);
        kv::CommBuffer buffer(received);
        return kv::guarded([&] { link.finishAcquire(buffer, count, timeout); });
    }

    void expectInStep()
    {
        delayMs = 1;
        // Two codes, because a link that is one reply behind would answer the second with the
        // first's status.
        for (const std::uint8_t code : {0x21, 0x22}) {
            ASSERT_TRUE(succeeds(ask(header(code))));
            EXPECT_THAT(received, ElementsAre(code));
        }
    }

    void expectReadOutIsItsOwn()
    {
        ASSERT_TRUE(succeeds(ask(header(0x0D))));
        // Only after the command, since sending it may throw away what already waits there. The
        // values from 101 differ from the start of the ramps used as left-overs.
        script.input[bulkIn].push_back({ramp(4, 101)});
        ASSERT_TRUE(succeeds(acquire(4)));
        EXPECT_EQ(received, ramp(4, 101));
    }

    std::int64_t delayMs = 1;
    Bytes received;
};

TEST_F(Exchange, OnlyTheDataOfCodes7And9TakeTheBulkEndpoint)
{
    // The 7 without data at the end must cause no bulk transfer, not even an empty one.
    for (const Bytes& message : {header(5) + ramp(3), header(7) + ramp(600), header(9) + ramp(2), header(7)})
        ASSERT_TRUE(succeeds(ask(message)));
    EXPECT_THAT(script.written,
                ElementsAre(Pair(packetOut, packet(header(5) + ramp(3))), Pair(packetOut, packet(header(7))),
                            Pair(bulkOut, ramp(600)), Pair(packetOut, packet(header(9))),
                            Pair(bulkOut, ramp(2)), Pair(packetOut, packet(header(7)))));
}

TEST_F(Exchange, AnnouncedBulkDataComeAsTheDataOfTheReply)
{
    script.input[bulkIn] = {{ramp(200)}, {ramp(0x123)}, {ramp(200)}};
    // Code 0x0A counts in units of two bytes, so 100 announces 200; code 0x11 below counts single
    // bytes.
    ASSERT_TRUE(succeeds(ask(header(0x0A, 100), 200)));
    EXPECT_EQ(received, ramp(200) + Bytes{0x0A});
    ASSERT_TRUE(succeeds(ask(header(0x11, 0x23, 0x01))));
    EXPECT_EQ(received, ramp(0x123) + Bytes{0x11});

    // One byte too little room. The third 200 bytes are then in the way and must not upset the
    // next commands.
    EXPECT_TRUE(failsWith(ask(header(0x0A, 100), 199), -1, "Internal Error."));
    expectInStep();
}

TEST_F(Exchange, AcquiresInChunksAndCarriesOnAfterAShortOne)
{
    constexpr std::size_t chunk = 0x3F00000;
    script.input[bulkIn].push_back({ramp(1)});
    script.input[bulkIn].push_back({Bytes(chunk, 2)});
    script.input[bulkIn].push_back({ramp(1, 3)});
    // The first read asks for a chunk and gets 1 byte, which leaves chunk + 1. The second gets a
    // full chunk and the third asks for the last byte.
    ASSERT_TRUE(succeeds(acquire(chunk + 2)));
    EXPECT_THAT(script.readSizes, ElementsAre(chunk, chunk, 1));
    EXPECT_THAT((Bytes{received[0], received[1], received[chunk], received[chunk + 1]}),
                ElementsAre(1, 2, 2, 3));
}

TEST_F(Exchange, ABulkTransferThatMovesNothingFails)
{
    // The empty transfer reports success. The 90 bytes behind it would complete the read-out, so
    // this fails only if moving nothing counts as an error.
    script.input[bulkIn] = {{ramp(10)}, {Bytes{}}, {ramp(90)}};
    EXPECT_TRUE(failsWith(acquire(100), -1, communicationFailure));
    EXPECT_THAT(log.texts(),
                ElementsAre("Failed to receive 90 bytes of bulk data. The transfer moved nothing.",
                            communicationFailure,
                            "Acquire failure in USB plug-in UsbLink 0.9.0 (2001-01-01)"));
}

TEST_F(Exchange, NothingMovesAfterTheDeadlineOrWithoutAConnection)
{
    const kv::Timeout expired(0);
    // Lets the clock pass the deadline.
    kv::kvsleep(1);
    Bytes frame = packet(header(1));
    EXPECT_EQ(acquire(1, expired), -1);
    EXPECT_EQ(kv::guarded([&] { link.send(frame, expired); }), -1);
    EXPECT_EQ(kv::guarded([&] { link.recv(frame, expired); }), -1);
    EXPECT_EQ(acquire(0), -1);
    link.disconnect();
    EXPECT_EQ(acquire(1), -1);
    EXPECT_EQ(ask(header(1)), -1);

    EXPECT_THAT(script.written, IsEmpty());
    EXPECT_THAT(script.readSizes, IsEmpty());
    EXPECT_THAT(log.texts(),
                testing::IsSupersetOf(
                    {"Timeout while receiving bulk data from FPGA.", "Timeout while receiving packet.",
                     "Variable numBytes has value 0 which is not greater than target value 0.",
                     "Expression \"isConnected()\" evaluated to false."}));
}

TEST_F(Exchange, ALateReplyNeverAnswersAnotherCommand)
{
    // It comes before the next command, during that, or only after that has failed as well.
    for (const auto& [lateMs, failures] : {std::pair{4001, 1}, {7000, 1}, {10'000, 2}}) {
        // With 10'000, counted from the first command, the first attempt gives up at 4000 and the
        // second at 8000. The next can wait for the late reply and still have time for its own.
        delayMs = lateMs;
        for (int i = 0; i < failures; ++i) {
            EXPECT_TRUE(failsWith(ask(header(0x20)), -1, communicationFailure)) << lateMs;
            delayMs = 1;
        }
        expectInStep();
    }
}

TEST_F(Exchange, NorDoesTheRestOfALongOneThatTrickles)
{
    const std::int64_t now = kv::Timer::tickCountMs();
    // With the leading 1 the first two are 512 bytes long, so more is to follow; the short third
    // ends the reply. Only the first comes within the 4000 ms. The fixture's own reply to code 6
    // queues behind them.
    script.input[packetIn] = {
        {packet(ramp(511)), now + 3900}, {packet(ramp(511)), now + 4200}, {packet(ramp(100)), now + 4500}};
    // The three hold 1122 bytes. The default room of 1000 would be too small, and the failure
    // would not be due to time.
    EXPECT_EQ(ask(header(6), 2000), -1);
    expectInStep();
}

TEST_F(Exchange, AnErrorWhileClearingUpIsNotTakenForSilence)
{
    delayMs = 5000;
    EXPECT_EQ(ask(header(0x20)), -1);
    delayMs = 1;
    // It stands behind the late reply, so the second command meets it while still clearing up.
    script.input[packetIn].push_back({.bytes = {}, .broken = true});
    EXPECT_EQ(ask(header(0x20)), -1);
    expectInStep();
}

TEST_F(Exchange, ANewConnectionInheritsNeitherLeftOversNorALateReply)
{
    const auto reconnect = [&] {
        link.disconnect();
        ASSERT_TRUE(succeeds(connect()));
    };
    script.input[packetIn].push_back({packet(header(0) + Bytes{0x20})});
    // Nearly three times the transfer size of 1048576 that the link sets.
    script.input[bulkIn].push_back({ramp(3'000'000)});
    reconnect();
    expectInStep();
    expectReadOutIsItsOwn();

    // The queues belong to the script and outlast the device, so this reply arrives during the new
    // connection.
    delayMs = 6000;
    EXPECT_EQ(ask(header(0x20)), -1);
    reconnect();
    expectInStep();
}

TEST_F(Exchange, TheRestOfAReadOutNeverBeginsTheNext)
{
    // The error comes after 512 of the 2512 bytes and leaves 2000 waiting.
    script.input[bulkIn] = {{ramp(512)}, {.bytes = {}, .broken = true}, {ramp(2000)}};
    EXPECT_EQ(acquire(2512), -1);
    expectReadOutIsItsOwn();

    // Nor does one that was announced and never collected.
    ASSERT_TRUE(succeeds(ask(header(0x0D))));
    script.input[bulkIn].push_back({ramp(4)});
    expectReadOutIsItsOwn();

    // Nor is it what a second attempt gets that has sent no command.
    script.input[bulkIn] = {{.bytes = {}, .broken = true}, {ramp(4)}};
    EXPECT_EQ(acquire(4), -1);
    // The 4 bytes lie ready, but after a failed read-out only a new command makes the bulk data
    // count again.
    EXPECT_EQ(acquire(4), -1);
}

} // namespace
