#include "simulator/optics/GasCell.hpp"

#include "simulator/optics/Units.hpp"

#include <algorithm>
#include <span>

namespace sim {
namespace {

constexpr float depth = 0.5F;
constexpr double halfWidthGhz = 1;

// The cell keeps its own list of lines: a slip in the host's list must show as a wrong wavelength.
constexpr std::array linesNear1550Nm{
    1528.0547, 1528.4857, 1528.9264, 1529.3768, 1529.8369, 1530.3066, 1530.7861, 1531.2754, 1531.7743,
    1532.2830, 1532.8014, 1533.3296, 1533.8674, 1534.4152, 1534.9725, 1535.5398, 1536.1168, 1536.7036,
    1537.3003, 1537.9067, 1538.5231, 1539.1492, 1539.7853, 1540.4312, 1541.0870, 1541.7528, 1543.1143,
    1543.8097, 1544.5150, 1545.2303, 1545.9554, 1546.6906, 1547.4355, 1548.1906, 1548.9556, 1549.7305,
    1550.5155, 1551.3104, 1552.1155, 1552.9305, 1553.7556, 1554.5908, 1555.4360, 1556.2914, 1557.1569,
    1558.0323, 1558.9181, 1559.8138, 1560.7198};
constexpr std::array linesNear1310Nm{1253.8438, 1255.3000, 1257.7517, 1260.7415, 1264.2720, 1268.3468,
                                     1272.9703, 1278.1478, 1283.8856, 1297.0701, 1304.5337, 1312.5908,
                                     1321.2523, 1330.5299, 1340.4363, 1350.9856};

} // namespace

Block<float> absorption(Band band, const Block<double>& frequenciesGhz)
{
    using Lines = std::span<const double>;
    const Lines lines = band == Band::nm1310 ? Lines(linesNear1310Nm) : Lines(linesNear1550Nm);

    // Lines are so far apart that only the nearest one counts, and it is the same for a whole block.
    const double middleNm = lightSpeed / frequenciesGhz[blockSamples / 2];
    const double lineGhz =
        lightSpeed / std::ranges::min(lines, {}, [&](double nm) { return std::abs(nm - middleNm); });

    Block<float> absorbed;
    for (std::size_t i = 0; i < blockSamples; ++i) {
        const auto detuning = static_cast<float>((frequenciesGhz[i] - lineGhz) / halfWidthGhz);
        absorbed[i] = depth / (1 + detuning * detuning);
    }
    return absorbed;
}

} // namespace sim
