// A host's direct line to the laser, past the driver.
#include "instrument/control/laser/AsciiLaser.hpp"
#include "instrument/control/laser/SweepRange.hpp"

#include <wyx/laser.h>

#include <KvCore/Guard.hpp>

#include <array>

namespace wyx {
namespace {

// Hosts name these by their row, so the order is fixed.
// clang-format off
constexpr auto newFocusCommands = std::to_array<ascii::LaserCommand>({
    /*  0 */ "",        "ABORT",   "CNT?",    "DL %f",    "DONE?",
    /*  5 */ "DWL %d",  "DWL?",    "ERR?",    "ID?",      "INT %d",
    /* 10 */ "INT?",    "LAZ %d",  "LAZ?",    "LN %f",    "LN?",
    /* 15 */ "MF %f",   "MF?",     "MODE %d", "MODE?",    "NEXT",
    /* 20 */ "NUM %d",  "NUM?",    "OPC?",    "PMAX?",    "PMIN?",
    /* 25 */ "POW %f",  "POW?",    "RFC",     "RST",      "SAVE",
    /* 30 */ "SCAN",    "SMS %d",  "SMS?",    "SPD %d",   "SPD?",
    /* 35 */ "STEP %f", "STEP?",   "STOP %f", "STOP?",    "STR %f",
    /* 40 */ "STR?",    "SVM %f",  "SVM?",    "TMP?",     "WAV %f",
    /* 45 */ "WAV?",    "WMAX?",   "WMIN?",   "STACC %f", "STACC?",
    /* 50 */ "STDEC %f", "STDEC?"});
// clang-format on

int sendForHost(ascii::LaserCommand command, ascii::Values values, char* reply)
{
    // Anything but a question may change the range that the driver believes the laser to hold.
    if (!command.ends_with('?'))
        forgetHeldRange();

    std::string answer;
    const int status = kv::guarded([&] { answer = ascii::send(command, values); });
    kv::copyText({reply, WYX_LASER_REPLY_BYTES}, answer);
    return status == kv::status::ok ? status : kv::status::internalError;
}

} // namespace
} // namespace wyx

extern "C" int sendNFMsg(int row, float value, char* reply)
{
    if (row < 0 || row >= std::ssize(wyx::newFocusCommands))
        return kv::refuse(kv::status::badArgument, "There is no laser command in row ", row, ".");
    return wyx::sendForHost(wyx::newFocusCommands[static_cast<std::size_t>(row)], {value}, reply);
}

extern "C" int sendNFTextMsg(const char* text, char* reply)
{
    return wyx::sendForHost(text, {}, reply);
}
