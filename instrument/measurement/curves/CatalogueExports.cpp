// The texts from which a host builds its graph lists, titles and labels.
#include "instrument/measurement/curves/GraphCatalogue.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>

#include <numeric>

namespace wyx {
namespace {

constexpr std::uint16_t selectAll = 1;

// Each name is followed by '#', the last one too. Any selector but 1 keeps just the time domain's
// graphs that aren't sensing, so it gives an empty text for the frequency domain.
std::string listGraphs(Domain domain, std::uint16_t selector)
{
    std::string list;
    for (const GraphInfo& graph : graphsOf(domain))
        if (selector == selectAll || (domain == Domain::time && !isSensing(graph.curve)))
            list += kv::toText(graph.listedWithUnits ? graph.nameWithUnits() : graph.name, "#");
    return list;
}

// The trace number becomes a letter, 0 giving "Trace A". With sub-curves the title is repeated for
// each, parted by '#' but with none at the end: names P and S give "Trace A - P#Trace A - S".
std::string titlesOf(const GraphInfo& graph, std::uint8_t trace)
{
    std::string title = kv::toText("Trace ", static_cast<char>('A' + trace));
    if (graph.subCurveNames.empty())
        return title;
    std::string titles;
    for (const std::string_view name : graph.subCurveNames)
        titles += kv::toText(titles.empty() ? "" : "#", title, " - ", name);
    return titles;
}

} // namespace

} // namespace wyx

using namespace wyx;

extern "C" int getNumGraphs(uint8_t domain)
{
    return static_cast<int>(graphsOf(toDomain(domain)).size());
}

extern "C" void get_graph_selections(uint16_t selector, uint16_t domain, int16_t* graphCount, char* list,
                                     uint16_t* indexMap, uint16_t* /*reservedList*/, uint16_t* reservedCount)
{
    *graphCount = 0;
    *reservedCount = 0;
    // Cleared ahead of the guarded part, because the function returns nothing: a host sees a
    // failure only as an empty list and a count of 0.
    list[0] = '\0';
    kv::guarded([&] {
        // The size of `list` isn't passed in, so the host must provide WYX_GRAPH_LIST_BYTES.
        kv::copyText({list, WYX_GRAPH_LIST_BYTES}, listGraphs(toDomain(domain), selector));
        *graphCount = static_cast<int16_t>(graphsOf(toDomain(domain)).size());
        // Entry i holds i. The array needs room for every graph of the domain, even when the
        // selector lists fewer.
        std::iota(indexMap, indexMap + *graphCount, uint16_t{0});
    });
}

extern "C" int ZYR_GetGraphStrings(uint16_t domain, uint16_t graph, uint16_t xUnit, char* name,
                                   char* nameWithUnits, char* xLabel, uint32_t size)
{
    const GraphInfo* info = findGraph(domain, graph);
    if (info == nullptr)
        return refuseGraph(domain, graph);
    const std::span<const std::string_view> labels = xLabelsOf(toDomain(domain));
    // The unit is the index into the labels below, so it must be refused here if it lies past
    // their end.
    if (xUnit >= labels.size())
        return kv::refuse(kv::status::badArgument, "There is no x unit ", xUnit, " in domain ", domain, ".");
    // `size` holds for each of the three buffers alone, not for their sum.
    return kv::guarded([&] {
        kv::copyText({name, size}, info->name);
        kv::copyText({nameWithUnits, size}, info->nameWithUnits());
        kv::copyText({xLabel, size}, labels[xUnit]);
    });
}

extern "C" int ZYR_GetGraphProperties(uint8_t trace, uint8_t domain, uint16_t graph, char* titles,
                                      uint32_t* subCurveCount, char* nameWithUnits, char* units)
{
    const GraphInfo* info = findGraphLeniently(domain, graph);
    if (info == nullptr)
        return refuseGraph(domain, graph);
    if (trace > regularSlotCount)
        return kv::refuse(kv::status::badArgument, "There is no trace ", trace, ".");
    return kv::guarded([&] {
        *subCurveCount = subCurveCountOf(info->curve);
        // Unlike ZYR_GetGraphStrings, this takes no size: each of the three text buffers must hold
        // WYX_GRAPH_TEXT_BYTES.
        kv::copyText({titles, WYX_GRAPH_TEXT_BYTES}, titlesOf(*info, trace));
        kv::copyText({nameWithUnits, WYX_GRAPH_TEXT_BYTES}, info->nameWithUnits());
        kv::copyText({units, WYX_GRAPH_TEXT_BYTES}, info->units);
    });
}
