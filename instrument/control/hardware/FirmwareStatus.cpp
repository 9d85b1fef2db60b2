/*
 * Turns the status byte of a firmware reply into nothing or an exception. A zero returns at once.
 * Any other value is looked up in a constant table that pairs it with two texts: the precise cause
 * goes to the log, and a broader text goes to the user in the exception. A value without a row
 * takes the same path with a generic pair, so no nonzero status passes as success.
 */
#include "instrument/control/hardware/FirmwareStatus.hpp"

#include "instrument/LogModules.hpp"

#include <algorithm>
#include <array>

namespace wyx {
namespace {

using kv::message::communicationFailure;
using kv::message::internalError;
constexpr const char* powerOnFailure = "The device failed to power on correctly.";

struct Meaning {
    // The key of the search. 0 has no row, because checkError returns before it looks.
    std::uint8_t status;
    const char* record;
    // One of three broad texts, so many causes look alike to the user and only the log tells them
    // apart.
    const char* errorText;
};

// Rows are found by their status, not by their place, so their order is free. If two rows had the
// same status, the first would win. The array's size is deduced, so a new row needs no count
// changed.
constexpr std::array meanings{
    Meaning{1, "Backend FPGA is not ready.", powerOnFailure},
    Meaning{2, "Cypress received invalid command code.", internalError},
    Meaning{3, "Cypress received command with invalid length.", internalError},
    Meaning{4, "Cypress timed out while sending data over USB.", communicationFailure},
    Meaning{5, "Cypress timed out while receiving data over USB.", communicationFailure},
    Meaning{6, "Cypress timed out waiting for a sent RS232 packet to be ACKed.", communicationFailure},
    Meaning{7, "Cypress received NACK after sending an RS232 packet..", communicationFailure},
    Meaning{8, "Cypress timed out while receiving data over the RS232 port.", communicationFailure},
    Meaning{9, "Cypress received invalid RS232 CRC.", communicationFailure},
    Meaning{10, "Cypress timed out while writing data over SPI.", internalError},
    Meaning{11, "Cypress timed out while reading data over SPI.", internalError},
    Meaning{12, "Cypress received invalid SPI destination.", internalError},
    Meaning{13, "Cypress failed to write EEPROM.", internalError},
    Meaning{14, "Cypress failed to read EEPROM.", internalError},
    Meaning{15, "Cypress timed out while sending command to New Focus laser.", internalError},
    Meaning{16, "Cypress timed out while receiving response from New Focus laser.", internalError},
    Meaning{17, "Cypress timed out while writing bulk data to the FPGA.", communicationFailure},
    Meaning{18, "Cypress timed out while reading bulk data from the FPGA.", communicationFailure},
    Meaning{19, "Cypress failed to write Solvane EEPROM.", internalError},
    Meaning{20, "Cypress failed to read Solvane EEPROM.", internalError},
    Meaning{21, "Cypress received invalid JTAG programming command.", internalError},
    Meaning{22, "Cypress encountered JTAG TDO bit mismatch.", internalError},
    Meaning{23, "Not enough gascell lines found for gascell fitting.", internalError},
    Meaning{24, "The gascell fit produced invalid slope and offset.", internalError},
    Meaning{25, "Phase latch operation failed.", internalError},
    Meaning{26, "Finding of sweep range failed.", internalError},
    Meaning{27, "Locking of control loops failed.", internalError},
    Meaning{28, "Not enough gascell lines found for gascell fitting.", internalError},
};

} // namespace

void checkError(std::uint8_t status)
{
    if (status == 0)
        return;
    const auto known = std::ranges::find(meanings, status, &Meaning::status);
    // The row is copied, so a found row and the fallback can share one type. Status 9 logs the
    // invalid CRC and throws communicationFailure; status 29 has no row and gets the generic pair.
    const Meaning meaning = known != meanings.end()
                                ? *known
                                : Meaning{status, "Cypress sent invalid status code.", internalError};

    constexpr kv::Origin origin{modules::cypressFirmware, "CypressFirmware::checkError"};
    // Logged first, since the next statement leaves by exception and carries only the broad text.
    kv::logError(origin, meaning.record);
    // The code is the same for every status, so a caller can't tell the causes apart by it.
    kv::fail(origin, kv::status::internalError, meaning.errorText);
}

} // namespace wyx
