#include "instrument/measurement/files/TextTable.hpp"

#include "instrument/measurement/curves/Axes.hpp"
#include "instrument/measurement/curves/Curves.hpp"

#include <KvCore/Text.hpp>

#include <algorithm>
#include <array>
#include <charconv>

namespace wyx {
namespace {

constexpr std::size_t bytesPerWrite = std::size_t{1} << 16;

/// As "%.8E" would in the C locale, and several times faster.
void appendNumber(std::string& text, float value)
{
    constexpr int decimals = 8;
    std::array<char, 32> digits{};
    const char* end =
        std::to_chars(digits.begin(), digits.end(), value, std::chars_format::scientific, decimals).ptr;
    for (const char c : std::string_view(digits.begin(), end))
        text += c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::optional<std::vector<float>> tryToCalculate(const ZyrMeas& record, const CurveRequest& request)
{
    try {
        return calcCurveValues(record, request);
    } catch (const kv::TraceException&) {
        return std::nullopt;
    }
}

} // namespace

TextTable::TextTable(const ZyrMeas& record, std::span<const GraphInfo* const> graphs, CurveRequest request,
                     std::uint8_t xUnit)
{
    requireXUnit(request.domain, xUnit);
    calcGraphs(record, graphs, request);

    const std::string xLabel(xLabelsOf(request.domain)[xUnit]);
    const auto senses = [](const GraphInfo* graph) { return isSensing(graph->curve); };
    if (!std::ranges::all_of(graphs, senses)) {
        request.curve = CurveId::amplitude;
        ordinaryAxis_ = calcXaxisValues(record, request, xUnit);
        columns_.push_back({xLabel, ordinaryAxis_});
    }
    if (std::ranges::any_of(graphs, senses)) {
        request.curve = CurveId::strain;
        if (sensorsRead() != 0)
            sensingAxis_ = calcXaxisValues(record, request, xUnit);
        sensingAxis_.resize(sensorsRead());
        columns_.push_back({xLabel, sensingAxis_});
    }

    if (!failureList_.empty())
        zeros_.resize(rowCount());
    for (const GraphInfo* graph : graphs)
        addColumns(*graph);
}

std::size_t TextTable::rowCount() const
{
    return std::max(ordinaryAxis_.size(), sensingAxis_.size());
}

void TextTable::write(kv::platform::OutputFile& file) const
{
    std::string text;
    for (const Column& column : columns_)
        text += column.title + '\t';
    text += '\n';

    for (std::size_t row = 0; row < rowCount() && !file.failed(); ++row) {
        for (const Column& column : columns_) {
            if (row < column.values.size())
                appendNumber(text, column.values[row]);
            text += '\t';
        }
        text += '\n';
        if (text.size() >= bytesPerWrite) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
}

/// In the order given, and once each however often it is listed.
void TextTable::calcGraphs(const ZyrMeas& record, std::span<const GraphInfo* const> graphs,
                           CurveRequest request)
{
    for (const GraphInfo* graph : graphs) {
        request.curve = graph->curve;
        if (!curves_.contains(graph->curve))
            curves_[graph->curve] = tryToCalculate(record, request);
        if (!curves_[graph->curve])
            failureList_ += kv::toText("\t", graph->name, "\n");
    }
}

/// The points of the longest sensing curve.
std::size_t TextTable::sensorsRead() const
{
    std::size_t count = 0;
    for (const auto& [curve, values] : curves_)
        if (isSensing(curve) && values)
            count = std::max(count, values->size());
    return count;
}

void TextTable::addColumns(const GraphInfo& graph)
{
    const std::optional<std::vector<float>>& values = curves_.at(graph.curve);
    const std::size_t subCurveCount = subCurveCountOf(graph.curve);
    for (std::size_t k = 0; k < subCurveCount; ++k) {
        Column& column = columns_.emplace_back();
        column.title = graph.subCurveNames.empty() ? graph.nameWithUnits() : graph.subCurveNames[k];
        if (values) {
            const std::size_t points = values->size() / subCurveCount;
            column.values = std::span{*values}.subspan(k * points, points);
        } else {
            column.values =
                std::span{zeros_}.first((isSensing(graph.curve) ? sensingAxis_ : ordinaryAxis_).size());
        }
    }
}

} // namespace wyx
