#pragma once

#include "instrument/measurement/record/MeasHeader.hpp"
#include "instrument/measurement/record/Traces.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace wyx {

/// A figure in dB and the points that it was taken over.
struct RangeLevel {
    float db;
    SampleRange range;
};

/// One measurement: its header, and its S and P traces in a segment of the raw-data storage.
///
/// A record holds no pointers. It finds its segment anew on every call, and once the storage that it was
/// bound to is released or replaced it is unbound, not loaded and without points.
///
/// To fill one: reset, setValueCount, write the header and the traces, markLoaded.
class ZyrMeas {
public:
    ZyrMeas() = default;
    ZyrMeas(const ZyrMeas&) = delete;

    /// Copies the measurement into this record's own segment. Throws -2, changing nothing, unless it fits.
    ZyrMeas& operator=(const ZyrMeas& source);

    MeasHeader header;

    /// Empties the record and gives it a segment of the present storage, all of whose values become 1.
    /// Throws -2 when there is no such segment.
    void bindStorage(std::uint8_t segment);
    [[nodiscard]] bool isBound() const { return capacity() != 0; }

    /// Not loaded, no points and a new header, except for the file name, the zero-delay index, the
    /// acquisition time and all but the year of the calibration time. The segment's values stay.
    void reset();

    [[nodiscard]] bool isLoaded() const { return loaded_ && isBound(); }
    void markLoaded() { loaded_ = true; }

    /// The most values that each of the two arrays can hold.
    [[nodiscard]] std::uint32_t capacity() const;

    /// Throws -2 unless each array can hold so many values.
    void requireCapacity(std::uint64_t valueCount) const;

    /// N: the values in each array, which is also the number of samples that were transformed.
    [[nodiscard]] std::uint32_t valueCount() const { return isBound() ? valueCount_ : 0; }
    [[nodiscard]] std::uint32_t pointCount() const { return valueCount() / 2; }

    /// Moves no values, although the imaginary parts then begin elsewhere. Throws -2 beyond the capacity.
    void setValueCount(std::uint64_t count);

    /// The N values of a polarisation: the real parts, then the imaginary parts.
    [[nodiscard]] std::span<float> sArray() { return array(Polarisation::s); }
    [[nodiscard]] std::span<float> pArray() { return array(Polarisation::p); }
    [[nodiscard]] std::span<const float> sArray() const { return array(Polarisation::s); }
    [[nodiscard]] std::span<const float> pArray() const { return array(Polarisation::p); }

    /// The same values as pointCount() complex points.
    [[nodiscard]] Traces traces() { return {Trace::halvesOf(sArray()), Trace::halvesOf(pArray())}; }
    [[nodiscard]] ConstTraces traces() const
    {
        return {ConstTrace::halvesOf(sArray()), ConstTrace::halvesOf(pArray())};
    }

    /// Scratch space in the raw-data buffer, which all records share and every scan overwrites. The four
    /// views have room for half the capacity each, and the extra array lies behind them. Both throw -2 when
    /// there is less room than asked for.
    [[nodiscard]] Traces workViews(std::size_t count) const;
    [[nodiscard]] std::span<float> extraWorkArray(std::size_t count) const;

    /// In GHz.
    [[nodiscard]] float getStopFrequency() const;

    /// The points of the stretch from start over width, in a WYX_UNIT, as far as they lie within the trace
    /// and the maximum extended length: possibly none. Start and width both 0 give the default view, which
    /// begins the internal display length before zero delay.
    [[nodiscard]] SampleRange getIndexRange(float start, float width, std::uint8_t unit) const;

    /// For stretches that are too many to ask for one by one: calls visit(i, range) for the one of this width
    /// around each centre.
    void forEachIndexRange(std::span<const float> centres, float width, std::uint8_t unit,
                           const std::function<void(std::size_t, SampleRange)>& visit) const;

    /// A moving average in place. A width below two time steps, or of 0, changes nothing.
    void applyTimeFilter(std::span<float> data, float widthNs) const;

    /// Scales the first values of the work views so that their power is per mm of fibre.
    void normaliseWorkViews(std::size_t count) const;

    /// How far the powers of S and P in a stretch are apart; NaN for an empty one.
    [[nodiscard]] RangeLevel calcSPRatio(float start, std::uint8_t unit, float width) const;

    /// The summed power of a stretch; minus infinity for an empty one.
    [[nodiscard]] RangeLevel calcIntegratedPower(float centre, std::uint8_t unit, float width) const;

    /// The same after up to five peaks were replaced, in the traces themselves, by the level around them.
    RangeLevel calcIntegratedPowerRemovingEvents(float centre, std::uint8_t unit, float width);

private:
    enum class Polarisation { s, p };

    struct Binding {
        std::uint8_t segment;
        std::uint64_t storageGeneration;
    };

    [[nodiscard]] std::span<float> segmentValues() const;
    [[nodiscard]] std::span<float> array(Polarisation polarisation) const;

    std::optional<Binding> binding_;
    std::uint32_t valueCount_ = 0;
    bool loaded_ = false;
};

} // namespace wyx
