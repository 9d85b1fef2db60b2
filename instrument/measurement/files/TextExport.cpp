#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/CurveDecimation.hpp"
#include "instrument/measurement/files/FileAccess.hpp"
#include "instrument/measurement/files/TextTable.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/record/XUnits.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>
#include <kvmath/constants.hpp>
#include <wyx/sensing.h>
#include <wyx/text_export.h>

#include <algorithm>

namespace wyx {
namespace {

using kv::formatText;

constexpr kv::Origin origin{modules::zyrMeas, "ZyrMeas::saveTxtFile"};

struct TextRequest {
    std::vector<const GraphInfo*> graphs;
    Domain domain;
    bool decimate;
    std::uint8_t xUnit;
    float resolutionMm;
    float start;
    float width;
    std::uint8_t rangeUnit;

    [[nodiscard]] bool includes(CurveId curve) const
    {
        return std::ranges::find(graphs, curve, &GraphInfo::curve) != graphs.end();
    }
};

std::vector<const GraphInfo*> lookUpGraphs(std::span<const std::uint16_t> indices, Domain domain)
{
    const std::span<const GraphInfo> catalogue = graphsOf(domain);
    std::vector<const GraphInfo*> graphs;
    for (const std::size_t index : indices) {
        kv::assertBelow(origin, "graph[i]", index, catalogue.size());
        graphs.push_back(&catalogue[index]);
    }
    return graphs;
}

std::string dateLine(const char* done, const char* occasion, const kv::SYSTEMTIME& time)
{
    if (time.wYear == 0)
        return formatText("%s date unknown (older binary file format)\n", occasion);
    return formatText("%s on %d/%d/%d at %02d:%02d:%02d\n", done, time.wMonth, time.wDay, time.wYear,
                      time.wHour, time.wMinute, time.wSecond);
}

std::string describeMeasurement(const ZyrMeas& record)
{
    const MeasHeader& header = record.header;
    std::string text = dateLine("Acquired", "Acquisition", header.acquisitionTime);
    text += dateLine("Calibrated", "Calibration", header.calibrationTime);
    text += formatText("Device Descriptor:  %s\n",
                       header.descriptor.empty() ? "[none]" : header.descriptor.c_str());
    text += formatText("Scan Range (nm):  %.3f  --  %.3f\n",
                       kvmath::speedOfLight / double{header.startFrequencyGhz},
                       kvmath::speedOfLight / double{record.getStopFrequency()});
    text +=
        formatText("Measurement Type:  %s\n", header.type == WYX_REFLECTION ? "Reflection" : "Transmission");
    text += formatText("Group Index:  %.3f\n", header.groupIndex);
    if (header.gainDb != MeasHeader::unknownGainDb)
        text += formatText("Gain:  %d dB\n", static_cast<int>(header.gainDb));
    return text;
}

float resolutionBandwidthGhz(const MeasHeader& header, const TextRequest& request)
{
    if (request.rangeUnit == WYX_UNIT_NS)
        return 1 / request.width;
    return unitsPerMetre(request.rangeUnit) / (delayNsPerMetre(header) * request.width);
}

std::string describeDomain(const MeasHeader& header, const TextRequest& request)
{
    const std::string text =
        request.domain == Domain::time
            ? formatText("Domain:  Time\nSpatial Resolution (mm):  %.6f\n", request.resolutionMm)
            : formatText("Domain:  Frequency\nResolution Bandwidth (GHz):  %.6f\n",
                         resolutionBandwidthGhz(header, request));
    return text + formatText("Frequency domain window was %sapplied to measurement data.\n",
                             header.frequencyWindowApplied ? "" : "not ");
}

std::string listCoefficients(const char* title, std::span<const float> coefficients)
{
    std::string text = formatText("%s coefficients\n", title);
    for (const float coefficient : coefficients)
        text += formatText("\t%f\n", coefficient);
    return text;
}

std::string describeSensing(const SensingCoefficients& coefficients, const TextRequest& request)
{
    std::string text;
    if (std::ranges::any_of(request.graphs, isSensing, &GraphInfo::curve))
        text += formatText("Gage length:  %f cm\nSensor spacing:  %f cm\n", get_gagelength(),
                           get_sensor_spacing());
    if (request.includes(CurveId::temperatureChange))
        text += listCoefficients("Temperature change", coefficients.temperature);
    if (request.includes(CurveId::strain))
        text += listCoefficients("Strain", coefficients.strain);
    return text;
}

std::string describeTable(const ZyrMeas& record, const TextRequest& request, const TextTable& table)
{
    std::string text = formatText("Number of Data Points (in this file):  %zu\n", table.rowCount());
    if (request.decimate)
        text += formatText("NOTE: Data stored in this file is decimated by a factor of %u.\n\n",
                           getDecimationFactor(record.pointCount()));
    else
        text += "NOTE: Data stored in this file is not decimated.\n\n";
    if (!table.failureList().empty())
        text += "ERROR: The following curves could not be calculated:\n" + table.failureList() + '\n';
    return text;
}

void saveTxtFile(const ZyrMeas& record, const std::string& path, const TextRequest& request)
{
    const MeasHeader& header = record.header;
    const CurveRequest curves{.domain = request.domain,
                              .range = record.getIndexRange(request.start, request.width, request.rangeUnit),
                              .decimate = request.decimate,
                              .filterWidthNs = toDelayNs(request.resolutionMm, WYX_UNIT_MM, header)};
    const TextTable table(record, request.graphs, curves, request.xUnit);

    const auto fill = [&](kv::platform::OutputFile& file) {
        file.write(describeMeasurement(record) + describeDomain(header, request) +
                   describeSensing(header.coefficients, request) + describeTable(record, request, table));
        table.write(file);
    };
    writeDataFile(origin, path, fill, "Unable to open file ");
    if (!table.failureList().empty())
        kv::fail(origin, kv::status::failed, "Some curves could not be calculated: ", table.failureList());
}

} // namespace

} // namespace wyx

using namespace wyx;

extern "C" int saveZyrTextFile_sgl(uint8_t slot, const char* path, const uint16_t* graphs,
                                   uint16_t graphCount, uint8_t domain, uint8_t decimate, uint8_t xUnit,
                                   float resolutionMm, float start, float width, uint8_t rangeUnit)
{
    if (graphCount == 0 || graphs == nullptr)
        return kv::status::ok;
    return kv::guarded([&] {
        kv::assertBelow(origin, "domain", domain, WYX_DOMAIN_FREQUENCY + 1);
        kv::assertAtMost(origin, "decimate", decimate, 1);
        const TextRequest request{lookUpGraphs({graphs, graphCount}, toDomain(domain)),
                                  toDomain(domain),
                                  decimate != 0,
                                  xUnit,
                                  resolutionMm,
                                  start,
                                  width,
                                  rangeUnit};
        saveTxtFile(loadedRecord({modules::zyr, "saveZyrTextFile_sgl"}, slot), path, request);
    });
}
