// The process-wide records: five regular slots and the reference.
#pragma once

#include "instrument/measurement/record/ZyrMeas.hpp"

#include <KvCore/Failure.hpp>

#include <cstdint>
#include <string_view>

namespace wyx {

inline constexpr std::uint8_t regularSlotCount = 5;

/// The slot count: 5, or 4 where the records are so long that the last slot has to serve as the reference.
std::uint8_t getMaxNumZyrTraces();

/// Throws -1 above regularSlotCount.
void setMaxNumZyrTraces(std::uint8_t numTraces);

/// The slot that calibration and alignment measure into.
std::uint8_t calibrationReferenceSlot();

/// The slot that sensing curves and the magnitude difference compare with: the last one for the host.
std::uint8_t sensingReferenceSlot();

/// Whether the index is out of the host's range. A regular slot that merely lacks storage, as all do before
/// initialisation, is not: looking it up fails with -2.
bool isBeyondHostSlots(std::uint8_t slot);

/// A regular slot whatever the slot count, the reference for an index of 5 that equals the slot count, else
/// null. The record may be unbound.
ZyrMeas* getZyrMeas(std::uint8_t index);

/// What an export returns for a slot that it doesn't take: the status, with an error text.
[[nodiscard]] int refuseSlot(std::uint8_t slot, int status = kv::status::badArgument);

inline constexpr std::string_view noMeasurementText = "No measurement data loaded";

/// The slot's record. Fails with -2 and the text when there is none or it has no storage.
ZyrMeas& boundRecord(const kv::Origin& origin, std::uint8_t slot, std::string_view text = noMeasurementText);

/// As boundRecord, and it fails too when the record holds no measurement.
ZyrMeas& loadedRecord(const kv::Origin& origin, std::uint8_t slot, std::string_view text = noMeasurementText);

/// As boundRecord, with the two texts of the exports that reach into the S and P arrays.
ZyrMeas& recordWithArrays(const kv::Origin& origin, std::uint8_t slot);

} // namespace wyx
