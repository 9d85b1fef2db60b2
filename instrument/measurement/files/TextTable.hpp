// The columns of a text export.
#pragma once

#include "instrument/measurement/curves/CurveRequest.hpp"

#include <KvCore/platform/File.hpp>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace wyx {

/// The x of the ordinary graphs and the x of the sensing graphs, where there are such, then every sub-curve.
class TextTable {
public:
    /// Calculates each graph as `request` says. One that fails holds zeros; an axis that fails is thrown.
    TextTable(const ZyrMeas& record, std::span<const GraphInfo* const> graphs, CurveRequest request,
              std::uint8_t xUnit);
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    [[nodiscard]] std::size_t rowCount() const;

    /// A line for each graph that failed: a tab and its name.
    [[nodiscard]] const std::string& failureList() const { return failureList_; }

    /// The titles and the rows. Every field ends in a tab, and is empty past the end of its column.
    void write(kv::platform::OutputFile& file) const;

private:
    struct Column {
        std::string title;
        std::span<const float> values;
    };

    void calcGraphs(const ZyrMeas& record, std::span<const GraphInfo* const> graphs, CurveRequest request);
    [[nodiscard]] std::size_t sensorsRead() const;
    void addColumns(const GraphInfo& graph);

    std::map<CurveId, std::optional<std::vector<float>>> curves_; ///< nothing for one that failed
    std::vector<float> ordinaryAxis_;
    std::vector<float> sensingAxis_;
    std::vector<float> zeros_;
    std::vector<Column> columns_; ///< views of the above
    std::string failureList_;
};

} // namespace wyx
