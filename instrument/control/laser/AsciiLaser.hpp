// What the lasers that take text commands over the instrument's serial port have in common.
#pragma once

#include <KvCore/Failure.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace wyx::ascii {

/// A command's text, in which "%d" stands for a value cut to a whole number and "%f" for one with six
/// decimals. It never reaches printf.
using LaserCommand = std::string_view;
using Values = std::initializer_list<float>;
using Sender = std::string (*)(LaserCommand command, Values values);

namespace message {
inline constexpr const char* illegalCondition =
    "The command issued to the laser cannot be executed due to an illegal condition (i.e. the laser is "
    "currently in a state that will not allow the command to execute).";
inline constexpr const char* whileSettingRange =
    "Error encountered while setting the wavelength parameters for the sweep.";
} // namespace message

/// Sends the command with the values in their places and returns the reply, cut to what a host's buffer
/// holds. Without values the text goes as it stands. A failure of the link is thrown.
std::string send(LaserCommand command, Values values = {});

/// The whole number that a reply begins with; 0 when there is none.
int numberIn(std::string_view reply);

/// Throws -2 when the reply says that the laser turned its command down. Where the reason is the laser's
/// state, the laser is asked for that state, and `describeState` gives the text for it.
void processResponse(kv::Module module, std::string_view reply, Sender sender,
                     const char* (*describeState)(int state));

/// Asks up to 100 times, this far apart, whether the last operation is complete.
bool awaitCompletion(Sender sender, std::uint32_t intervalMs);

} // namespace wyx::ascii
