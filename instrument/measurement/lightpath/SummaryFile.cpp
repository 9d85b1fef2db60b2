// The parameter file. With a table of features it is the summary of an analysis, and can be a reference.
#include "instrument/LogModules.hpp"
#include "instrument/measurement/lightpath/LPTrace.hpp"
#include "instrument/measurement/lightpath/TextFiles.hpp"

#include <KvCore/platform/Paths.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace wyx {
namespace {

constexpr kv::Origin reading{modules::lpTrace, "LPTrace::readFeatureTxtFile"};
constexpr kv::Origin writing{modules::lpTrace, "LPTrace::writeFeatureSummary"};

// These texts are used for both writing and reading, so a changed one no longer matches the files
// already written.
constexpr std::string_view useMaxLengthKey = "Use Maximum Length";
constexpr std::string_view returnLossTypeKey = "Return Loss Type";
constexpr std::string_view featureSection = "Feature Specific Tolerances";
constexpr std::size_t ruleLength = 217;

/// By FeatureType.
constexpr std::array<std::string_view, 3> typeNames{"Peak", "Drop", "Fiber"};

/// The keys of a trace's numbers with their places, in the order of the file.
template <class Trace>
auto numbersOf(Trace& trace)
{
    using Number = std::pair<std::string_view, decltype(&trace.maxLengthM)>;
    // One table serves both directions: a const trace gives pointers to const floats for writing,
    // any other gives places to load into. The pointers lead into the trace itself, which must
    // outlive them.
    return std::to_array<Number>({
        {"Characteristic Length (m)", &trace.processing.characteristicLengthM},
        {"Drop Length (m)", &trace.processing.dropLengthM},
        {"Feature Extract Length (m)", &trace.processing.featureExtractLengthM},
        {"Peak Detect Ratio (lin)", &trace.processing.peakDetectRatio},
        {"Peak Dead Zone (m)", &trace.processing.peakDeadZoneM},
        {"Drop Detect Ratio (lin)", &trace.processing.dropDetectRatio},
        {"Integration Length (m)", &trace.processing.integrationLengthM},
        {"(RL)  Peak Tolerance (dB)", &trace.tolerances.peakDb},
        {"(RL)  Drop Tolerance (dB)", &trace.tolerances.dropDb},
        {"(IL)  Loss Tolerance (dB)", &trace.tolerances.lossDb},
        {"(IL)  Splice Loss Tolerance (dB)", &trace.tolerances.spliceLossDb},
        {"Location Tolerance (m)", &trace.tolerances.locationM},
        {"Maximum Length (m)", &trace.maxLengthM},
    });
}

/// The columns between a row's type and its verdict, with their names, in the order of the file.
template <class Feature>
auto columnsOf(Feature& feature)
{
    using Column = std::pair<std::string_view, decltype(&feature.returnLoss)>;
    auto& windows = feature.windows;
    // Rows are read by position and the header's names are never compared, so another order here
    // would put the numbers of existing files into the wrong members without an error.
    return std::to_array<Column>({
        {"RetLoss(dB)", &feature.returnLoss},
        {"InsLoss(dB)", &feature.insertionLoss},
        {"Location(m)", &feature.location},
        {"Width(m)", &feature.width},
        {"Input Level(dB)", &feature.inputLevel},
        {"Output Level(dB)", &feature.outputLevel},
        {"Splice Location(m)", &feature.spliceLocation},
        {"MinRetLoss(dB)", &windows.returnLoss.min},
        {"MaxRetLoss(dB)", &windows.returnLoss.max},
        {"MinInsLoss(dB)", &windows.insertionLoss.min},
        {"MaxInsLoss(dB)", &windows.insertionLoss.max},
        {"MinLoc(dB)", &windows.location.min},
        {"MaxLoc(dB)", &windows.location.max},
    });
}

ReturnLossType readReturnLossType(const std::string& text)
{
    // An empty value counts as 0. The number is compared as a double, so 1.5 matches neither type
    // and is refused instead of being cut to 1.
    const std::optional<double> number = text.empty() ? 0 : kv::parseNumber(text);
    if (number == double{WYX_LP_RETURN_LOSS_AS_MEASURED})
        return ReturnLossType::asMeasured;
    if (number == double{WYX_LP_RETURN_LOSS_CORRECTED})
        return ReturnLossType::corrected;
    kv::fail(reading, kv::status::failed, "Invalid Return Loss Type in config file");
}

FeatureType typeNamed(std::string_view name)
{
    for (const FeatureType type : {FeatureType::peak, FeatureType::drop})
        if (kv::equalsIgnoringCase(name, typeNames[static_cast<std::size_t>(type)]))
            return type;
    // Any other name, even an empty one, counts as a fibre stretch.
    return FeatureType::fibre;
}

/// Empty at the end of the row.
std::string_view takeField(std::string_view& row)
{
    row = kv::trimmed(row);
    // Where no blank or tab follows, find_first_of gives npos and the rest of the row is the
    // field. From "3 Peak -40" the first call takes "3" and leaves " Peak -40", whose leading
    // blank the next call trims.
    const std::string_view field = row.substr(0, row.find_first_of(" \t"));
    row.remove_prefix(field.size());
    return field;
}

/// The number must be there but counts for nothing, and the verdict needn't be: the row's place and its
/// windows decide.
std::optional<LPFeature> readRow(std::string_view row)
{
    // A first field such as "12a" makes the whole row unreadable.
    if (takeField(row).find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    LPFeature feature{.type = typeNamed(takeField(row))};
    // The columns point into the local feature, so each number lands in its member directly. What
    // follows the last column is left unread.
    for (const auto& [name, column] : columnsOf(feature)) {
        const std::optional<double> value = kv::parseNumber(takeField(row));
        // Has to come before the cast, since converting a double beyond the range of float, such
        // as 1e39, is undefined behaviour.
        if (!value || std::abs(*value) > std::numeric_limits<float>::max())
            return std::nullopt;
        *column = static_cast<float>(*value);
    }
    return feature;
}

std::vector<LPFeature> readFeatures(const kv::Config& file)
{
    std::vector<std::string> lines;
    file.getSection(featureSection, lines);

    std::vector<LPFeature> features;
    for (const std::string& line : lines) {
        // Skips the line of column names and the rule of asterisks, neither of which begins with a
        // digit.
        if (line.front() < '0' || line.front() > '9')
            continue;
        // Tested before the row is added: a list of exactly WYX_LP_MAX_FEATURES loads, and one row
        // more refuses the file instead of cutting the list short.
        if (features.size() == WYX_LP_MAX_FEATURES)
            kv::fail(reading, kv::status::failed, "The file lists more than ", features.size(), " features.");
        const std::optional<LPFeature> feature = readRow(line);
        // The row named in the message is counted from the features read so far, not taken from
        // the number in the file.
        if (!feature)
            kv::fail(reading, kv::status::failed, "Row ", features.size() + 1,
                     " of the features can't be read.");
        features.push_back(*feature);
    }
    return features;
}

/// NaN and the infinities would be written, but not read back.
template <class... What>
std::string numberText(float value, const What&... what)
{
    // The further arguments only name the value in the message.
    if (!std::isfinite(value))
        kv::fail(writing, kv::status::failed, "The summary can't hold ", value, " as the ", what..., ".");
    return kv::toText(value);
}

std::string parametersText(const LPTrace& trace)
{
    std::string text = "[Params]\n";
    for (const auto& [key, value] : numbersOf(trace))
        text += kv::toText(key, '=', numberText(*value, key), '\n');
    // The type is written as its number, which is the form that readReturnLossType expects.
    return text + kv::toText(useMaxLengthKey, '=', trace.useMaxLength ? "TRUE" : "FALSE", '\n',
                             returnLossTypeKey, '=', static_cast<int>(trace.returnLossType), '\n');
}

std::string rowText(const LPFeature& feature, std::size_t number)
{
    // Type names must stay free of blanks and tabs, because takeField ends a field at either and
    // the columns behind would shift.
    std::string text = kv::toText(number, '\t', typeNames[static_cast<std::size_t>(feature.type)], '\t');
    for (const auto& [name, value] : columnsOf(feature))
        text += numberText(*value, name, " of feature ", number) + '\t';
    return text + (feature.pass ? "Pass\n" : "Fail\n");
}

std::string featuresText(const std::vector<LPFeature>& features)
{
    std::string text = kv::toText('[', featureSection, "]\nNum\tType\t");
    // Only the names are used here, but columnsOf needs a feature to point into, so the list must
    // not be empty; featureSummary sees to that.
    for (const auto& [name, value] : columnsOf(features.front()))
        text += kv::toText(name, '\t');
    text += kv::toText("Pass/Fail\n", std::string(ruleLength, '*'), '\n');
    for (std::size_t i = 0; i < features.size(); ++i)
        text += rowText(features[i], i + 1);
    return text;
}

} // namespace

void LPTrace::readFeatureTxtFile(const std::string& path)
{
    // Everything is read into a fresh trace that replaces this one only in the last statement, so
    // a throw on the way changes nothing. Members that the file doesn't hold, such as
    // firstUnlistedEventM, fall back to their defaults.
    LPTrace loaded;
    std::vector<kv::ConfigOption> options{{useMaxLengthKey, "false"}, {returnLossTypeKey, "0"}};
    // Built from the same table as the loop that fetches the numbers, so a key added to numbersOf
    // is declared here as well.
    for (const auto& [key, value] : numbersOf(loaded))
        options.push_back({key, "0.0"});
    const kv::Config file = readOptionsFile(reading, path, options);

    for (const auto& [key, value] : numbersOf(loaded))
        *value = file.getFLOAT32(key);
    loaded.useMaxLength = file.getBool(useMaxLengthKey);
    loaded.returnLossType = readReturnLossType(file.getString(returnLossTypeKey));
    loaded.features = readFeatures(file);
    // The verdicts come from the values and windows just read, not from the file's last column. No
    // length is passed, so stretches beyond the file's own maximum length are judged too. A file
    // without features loads as valid but not passed.
    loaded.evalPassFlags();
    loaded.valid = true;
    loaded.name = path;
    // The output folder belongs to the slot rather than to the file, so it is carried over before
    // the record is replaced.
    loaded.outputPath = outputPath;
    *this = std::move(loaded);
}

std::string LPTrace::featureSummary() const
{
    // A trace that isn't valid, or has no features, gives the parameters alone, which
    // readFeatureTxtFile accepts.
    return parametersText(*this) + (valid && !features.empty() ? featuresText(features) : "");
}

void LPTrace::writeFeatureSummary(const std::optional<std::string>& path) const
{
    if (!path && outputPath.empty())
        kv::fail(writing, kv::status::failed, "The trace has no output folder.");
    // The summary is an argument and so is complete before writeOptionsFile starts: a number that
    // can't be held throws before that call. With a path given, the joined default is still built
    // but not used.
    writeOptionsFile(writing, path.value_or(kv::joinPath(outputPath, summaryFileName)), featureSummary());
}

} // namespace wyx

using namespace wyx;

extern "C" int LPA_LoadReferenceFile(uint8_t slot, const char* path)
{
    return withLPTrace(slot, [&](LPTrace& trace) { trace.readFeatureTxtFile(path); });
}

extern "C" int LPA_WriteFeatureSummary(uint8_t slot, const char* path)
{
    return withLPTrace(slot, [&](const LPTrace& trace) {
        // Null has to be told apart here, since a std::string can't be built from it; it selects
        // the trace's own output folder.
        trace.writeFeatureSummary(path != nullptr ? std::optional<std::string>(path) : std::nullopt);
    });
}
