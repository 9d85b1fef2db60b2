// Every graph that can be calculated, with its names and units.
#pragma once

#include <wyx/curves.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wyx {

enum class Domain : std::uint8_t { time = WYX_DOMAIN_TIME, frequency = WYX_DOMAIN_FREQUENCY };

/// Any number but that of the time domain means the frequency domain.
constexpr Domain toDomain(std::uint32_t number)
{
    return number == WYX_DOMAIN_TIME ? Domain::time : Domain::frequency;
}

/// Selects the calculation. The first three serve both domains.
enum class CurveId : std::uint32_t {
    amplitude = 0,
    linearAmplitude = 1,
    polarizationStates = 2,
    phaseDerivative = 3,
    groupDelay = 4,
    amplitudePerPoint = 5,
    spectralShift = 7,
    temperatureChange = 8,
    strain = 9,
    temporalShift = 10,
    magnitudeDifference = 11,
    shiftQuality = 12,
};

struct GraphInfo {
    CurveId curve;
    std::string_view name;
    std::string_view units;
    std::span<const std::string_view> subCurveNames = {}; ///< none for a single curve
    bool listedWithUnits = false;

    [[nodiscard]] std::string nameWithUnits() const;
};

/// A graph's index is also its place in the list that a user chooses from.
std::span<const GraphInfo> graphsOf(Domain domain);

/// Null for a domain or a graph that doesn't exist.
const GraphInfo* findGraph(std::uint32_t domain, std::uint32_t graph);

/// For the exports that take an unknown domain: its graphs are the first of the time domain, as many as the
/// frequency domain has.
const GraphInfo* findGraphLeniently(std::uint32_t domain, std::uint32_t graph);

/// What an export returns for a graph that wasn't found: -3, with an error text.
[[nodiscard]] int refuseGraph(std::uint32_t domain, std::uint32_t graph);

struct GraphIndex {
    Domain domain;
    std::uint16_t graph;
};

/// The first graph of this curve, the time domain before the frequency domain.
std::optional<GraphIndex> findCurveId(CurveId curve);

std::uint32_t subCurveCountOf(CurveId curve);

/// Whether the curve has one point for each sensor instead of one for each sample.
bool isSensing(CurveId curve);

/// By WYX_UNIT.
std::span<const std::string_view> xLabelsOf(Domain domain);

} // namespace wyx
