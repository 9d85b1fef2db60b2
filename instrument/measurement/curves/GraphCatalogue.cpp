/*
 * Keeps the fixed tables of graphs and axis labels for both domains and answers lookups in them. A
 * host's pair of numbers goes through findGraph, which checks both before it indexes a table,
 * while findCurveId goes the other way, from a curve to its place. The tables are constants with
 * static storage, so the spans and pointers handed out stay valid for the whole run.
 */
#include "instrument/measurement/curves/GraphCatalogue.hpp"

#include "instrument/measurement/record/XUnits.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>

#include <algorithm>
#include <array>

namespace wyx {
namespace {

using PolarizationNames = std::array<std::string_view, 3>;
// The order is the one in which calcPolarizationCurves writes its curves: the sum, then S, then P.
constexpr PolarizationNames amplitudeNames{"Amplitude", "Polarization S", "Polarization P"};
constexpr PolarizationNames returnLossNames{"Return Loss", "Polarization S", "Polarization P"};

// A row's position is the graph number that hosts pass, and differs from its CurveId: graph 6 is
// the spectral shift, whose CurveId is 7. A row inserted in the middle would renumber those after
// it.
constexpr std::array timeGraphs{
    GraphInfo{CurveId::amplitude, "Amplitude", "dB/mm"},
    GraphInfo{CurveId::amplitudePerPoint, "Amplitude", "dB", {}, true},
    GraphInfo{CurveId::linearAmplitude, "Linear Amplitude", ""},
    GraphInfo{CurveId::phaseDerivative, "Phase Derivative", "nm"},
    GraphInfo{CurveId::polarizationStates, "Polarization States", "dB/mm", amplitudeNames},
    GraphInfo{CurveId::magnitudeDifference, "Magnitude Difference", "db/mm"},
    GraphInfo{CurveId::spectralShift, "Spectral Shift", "GHz"},
    GraphInfo{CurveId::shiftQuality, "Spectral Shift Quality", ""},
    GraphInfo{CurveId::temperatureChange, "Temperature Change", "deg C"},
    GraphInfo{CurveId::strain, "Strain", "microstrain"},
    GraphInfo{CurveId::temporalShift, "Temporal Shift", "ps"},
};

// Must not grow longer than timeGraphs, because findGraphLeniently checks against this size and
// then indexes that table.
constexpr std::array frequencyGraphs{
    GraphInfo{CurveId::amplitude, "Return Loss", "dB"},
    GraphInfo{CurveId::linearAmplitude, "Linear Amplitude", "1/mm"},
    GraphInfo{CurveId::polarizationStates, "Polarization States", "dB", returnLossNames},
    GraphInfo{CurveId::groupDelay, "Group Delay", "ns"},
};

// A larger timeUnitCount without a new label would still compile and leave an empty one at the
// end.
constexpr std::array<std::string_view, timeUnitCount> timeLabels{"Time (ns)", "Length (m)", "Length (ft)",
                                                                 "Length (in)", "Length (mm)"};
constexpr std::array<std::string_view, frequencyUnitCount> frequencyLabels{
    "Wavelength (nm)", "Frequency (GHz)", "Frequency (THz)"};

} // namespace

std::string GraphInfo::nameWithUnits() const
{
    // Gives "Spectral Shift (GHz)", but plain "Strain"-style names without brackets where the
    // units are empty.
    return units.empty() ? std::string(name) : kv::toText(name, " (", units, ")");
}

std::span<const GraphInfo> graphsOf(Domain domain)
{
    if (domain == Domain::time)
        return timeGraphs;
    return frequencyGraphs;
}

const GraphInfo* findGraph(std::uint32_t domain, std::uint32_t graph)
{
    if (domain > WYX_DOMAIN_FREQUENCY)
        return nullptr;
    const std::span<const GraphInfo> graphs = graphsOf(toDomain(domain));
    return graph < graphs.size() ? &graphs[graph] : nullptr;
}

const GraphInfo* findGraphLeniently(std::uint32_t domain, std::uint32_t graph)
{
    if (domain <= WYX_DOMAIN_FREQUENCY)
        return findGraph(domain, graph);
    // With an unknown domain, graph 3 is the phase derivative and graph 4 is null, although the
    // time domain has a graph 4.
    return graph < frequencyGraphs.size() ? &timeGraphs[graph] : nullptr;
}

int refuseGraph(std::uint32_t domain, std::uint32_t graph)
{
    return kv::refuse(kv::status::badArgument, "There is no graph ", graph, " in domain ", domain, ".");
}

std::optional<GraphIndex> findCurveId(CurveId curve)
{
    for (const Domain domain : {Domain::time, Domain::frequency}) {
        const std::span<const GraphInfo> graphs = graphsOf(domain);
        const auto found = std::ranges::find(graphs, curve, &GraphInfo::curve);
        // The distance from the start is the graph number: groupDelay, absent from the time
        // domain, gives graph 3 of the frequency domain.
        if (found != graphs.end())
            return GraphIndex{domain, static_cast<std::uint16_t>(found - graphs.begin())};
    }
    return std::nullopt;
}

std::uint32_t subCurveCountOf(CurveId curve)
{
    // calcCurve multiplies its point count by this to size the output, so it must match the number
    // of curves written.
    return curve == CurveId::polarizationStates ? amplitudeNames.size() : 1;
}

bool isSensing(CurveId curve)
{
    return curve == CurveId::spectralShift || curve == CurveId::shiftQuality ||
           curve == CurveId::temperatureChange || curve == CurveId::strain || curve == CurveId::temporalShift;
}

std::span<const std::string_view> xLabelsOf(Domain domain)
{
    if (domain == Domain::time)
        return timeLabels;
    return frequencyLabels;
}

} // namespace wyx
