#pragma once

namespace sim {

/// What can befall a USB transfer.
enum class Fault {
    error,          ///< the transfer fails at once, and its command, reply or data are lost
    timeOut,        ///< the same, once its time-out has passed
    shortReply,     ///< the reply of its exchange lacks a byte; acquisition data end half-way
    firmwareStatus, ///< the reply of its exchange ends in the status; an error where there is no reply
};

} // namespace sim
