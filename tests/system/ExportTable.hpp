// One sensible call of every plain export of wyx32, with buffers exactly as large as its header asks for.
#pragma once

#include "tests/system/ExportCall.hpp"

namespace test {

/// The files that the calls read, which lie in the working directory.
inline constexpr const char* measurementFile = "measurement.bin";
inline constexpr const char* configurationFile = "configuration.ini";
inline constexpr const char* lightPathFile = "light_path.ini";

/// At most so many values lie in each trace of the measurement file, and in each curve of the calibration
/// file.
inline constexpr std::size_t fileValues = 16384;

/// In this order, since what copies a result has no room for one.
extern const std::vector<ExportCall> ordinaryCalls;

/// These would spoil a prepared state for the calls after them.
extern const std::vector<ExportCall> stateChangingCalls;

/// So would these, which also write their traces beside the program.
extern const std::vector<ExportCall> alignmentSearchCalls;

} // namespace test
