// The fuzz targets' plug-in is the real one, on the simulated device, with somebody tampering in between.
#pragma once

#include <kv_api.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace usblink {

/// Spoils the coming transfers as the script says. It is a list of edits:
///
///     u8   transfers of the kind below that pass unharmed first
///     u8   the Tampering in the low three bits; bit 3 picks bulk data in place of replies; the high four
///     bits
///          count further transfers that are treated alike, with 15 for all the rest
///     u16  a position in the transfer
///     u8   a count, and as many bytes
///
/// An empty script leaves the device alone.
KV_API void tamper(std::span<const std::uint8_t> script);

/// How many transfers the script has spoilt so far.
KV_API std::size_t spoiltTransfers();

enum class Tampering {
    overwrite,   ///< with the bytes, at the position
    fill,        ///< with the bytes over and over, from the position on
    cut,         ///< at the position
    extend,      ///< by the bytes, and as many zeros as the position
    replaceData, ///< the bytes come between a reply's header and its status
    insert,      ///< the bytes come first, as a transfer of their own
    timeOut,     ///< at an odd position the data come with the next transfer, at an even one never
    fail,        ///< at an odd position the next command's transfer, at an even one this one
};

} // namespace usblink
