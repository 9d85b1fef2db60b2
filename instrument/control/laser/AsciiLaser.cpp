/*
 * Builds the text of a laser command, sends it over the instrument's connection and interprets the
 * reply. The sending function fills in the values through withValues, and the reply can then go to
 * processResponse, which throws when it starts with one of three marks. Both processResponse and
 * awaitCompletion put their own question to the laser through a sender that the caller supplies,
 * so a driver can pass a wrapper that treats link failures its own way. Nothing is remembered
 * between calls.
 */
#include "instrument/control/laser/AsciiLaser.hpp"

#include "instrument/control/hardware/Connection.hpp"

#include <wyx/laser.h>

#include <KvCore/Timer.hpp>
#include <KvCore/Truncate.hpp>

namespace wyx::ascii {
namespace {

constexpr std::uint32_t replyTimeoutMs = 90'000;
// One byte of the host's reply buffer is kept for the terminating zero.
constexpr std::size_t maxReplyLength = WYX_LASER_REPLY_BYTES - 1;
constexpr std::size_t maxOneValueLength = 50;
constexpr std::size_t maxThreeValueLength = 75;
constexpr int completionTries = 100;

constexpr char unknownCommandMark = '!';
constexpr char badArgumentMark = '#';
constexpr char illegalStateMark = '&';

// Fills the placeholders from left to right: "INT %d" with 0.9 gives "INT 0", and "STR %f" with
// 1520 gives "STR 1520.000000".
std::string withValues(LaserCommand rest, Values values)
{
    std::string text;
    for (const float value : values) {
        const std::size_t place = rest.find('%');
        // Values without a placeholder are dropped. sendNFMsg depends on this, as it passes a
        // value with every row, even with "SCAN".
        if (place == LaserCommand::npos)
            break;
        text += rest.substr(0, place);
        const std::string_view conversion = rest.substr(place, 2);
        text += conversion == "%d" ? std::to_string(kv::truncateTo<int>(value)) : kv::formatText("%f", value);
        rest.remove_prefix(place + conversion.size());
    }
    text += rest;
    // The limit follows the number of values passed, not the number of placeholders found.
    return text.substr(0, values.size() == 1 ? maxOneValueLength : maxThreeValueLength);
}

} // namespace

std::string send(LaserCommand command, Values values)
{
    const std::string text = values.size() == 0 ? std::string(command) : withValues(command, values);
    return CypressFW().sendNewFocusCommand(text, replyTimeoutMs).substr(0, maxReplyLength);
}

int numberIn(std::string_view reply)
{
    return kv::leadingInteger(reply).value_or(0);
}

void processResponse(kv::Module module, std::string_view reply, Sender sender,
                     const char* (*describeState)(int state))
{
    if (reply.starts_with(unknownCommandMark))
        kv::fail(module, kv::status::failed, "An invalid/unknown command has been issued to the laser.");
    if (reply.starts_with(badArgumentMark))
        kv::fail(module, kv::status::failed, "One of the arguments sent to the laser is invalid.");
    // The state needs a second exchange with the laser, so whatever the sender throws for a broken
    // link can come out here in place of the laser's refusal. An answer without a number reaches
    // describeState as 0.
    if (reply.starts_with(illegalStateMark))
        kv::fail(module, kv::status::failed, describeState(numberIn(sender("OPC?", {}))));
}

// The pause follows each unfinished answer, the last one included. At 5 ms apart, giving up takes
// at least 500 ms plus the time of 100 exchanges.
bool awaitCompletion(Sender sender, std::uint32_t intervalMs)
{
    for (int tries = 0; tries < completionTries; ++tries) {
        if (sender("OPC?", {}).starts_with('1'))
            return true;
        kv::kvsleep(intervalMs);
    }
    return false;
}

} // namespace wyx::ascii
