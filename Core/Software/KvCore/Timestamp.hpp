#pragma once

#include "platform/SystemTime.hpp"

#include <kv_api.h>

namespace kv {

/// A calendar time as seconds since the start of 1970, taken as it is given, without time zones.
/// What is no date, in either form, reads as the unknown time: a SYSTEMTIME of zeros.
class KV_API Timestamp {
public:
    explicit Timestamp(const SYSTEMTIME& time) { setTimestamp(time); }
    explicit Timestamp(double seconds) { setTimestamp(seconds); }

    void setTimestamp(const SYSTEMTIME& time);
    void setTimestamp(double seconds) { seconds_ = seconds; }

    [[nodiscard]] double asFLOAT64() const { return seconds_; }
    [[nodiscard]] SYSTEMTIME asSystemTime() const;

private:
    double seconds_ = 0;
};

} // namespace kv
