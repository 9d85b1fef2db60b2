// The file that names the reference and the folders of a test station.
#include "instrument/measurement/lightpath/ConfigFile.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/lightpath/LPTrace.hpp"
#include "instrument/measurement/lightpath/TextFiles.hpp"

#include <KvCore/platform/Paths.hpp>

#include <algorithm>
#include <array>

namespace wyx {
namespace {

/// Names the file's section, and the folder that "$AppDir" stands for.
constexpr std::string_view application = "RezizUzer";
constexpr std::string_view appDirPrefix = "$AppDir/";

constexpr std::string_view referenceFolderKey = "ReferenceFolderPath";
constexpr std::string_view defaultParamFileKey = "DefaultParamFile";
constexpr std::string_view compareKey = "CompareToReference";
constexpr std::string_view generalTolerancesKey = "UseGeneralTolerances";
constexpr std::string_view outputFolderKey = "OutputFolder";
constexpr std::string_view tempFolderKey = "TempFolder";

struct StationConfig {
    std::string path;
    std::string referenceFolder;
    std::string defaultParamFile;
    bool compareToReference = true;
    bool useGeneralTolerances = true;
    std::string outputFolder;
    std::optional<std::string> tempFolder;
    bool valid = false;
};

StationConfig& station()
{
    static StationConfig config;
    return config;
}

std::string unquoted(std::string value)
{
    std::erase(value, '"');
    return value;
}

/// The file may have been written on Windows.
std::string nativePath(const std::string& value)
{
    std::string path = unquoted(value);
    std::ranges::replace(path, '\\', kv::pathSeparator);
    return path;
}

std::string expandedPath(const std::string& value)
{
    std::string path = nativePath(value);
    if (!path.starts_with(appDirPrefix))
        return path;
    return kv::joinPath(kv::getApplicationDataDirectory(application), path.substr(appDirPrefix.size()));
}

/// Empty when the configuration names none.
std::string referenceFileOf(const StationConfig& config)
{
    if (!config.compareToReference)
        return expandedPath(config.defaultParamFile);
    const std::string folder = nativePath(config.referenceFolder);
    return folder.empty() ? folder : expandedPath(kv::joinPath(folder, summaryFileName));
}

void loadConfigFile(std::string path)
{
    constexpr kv::Origin origin{modules::lpTrace, "LPA_LoadConfigFile"};
    StationConfig& config = station();
    config.valid = false;
    config.path = std::move(path);

    const std::string tempFolder = lightPathTempFolder();
    const auto options = std::to_array<kv::ConfigOption>({{referenceFolderKey, ""},
                                                          {defaultParamFileKey, ""},
                                                          {compareKey, "true"},
                                                          {generalTolerancesKey, "true"},
                                                          {outputFolderKey, ""},
                                                          {tempFolderKey, tempFolder}});
    const kv::Config file = readOptionsFile(origin, config.path, options);
    config.referenceFolder = file.getString(referenceFolderKey);
    config.defaultParamFile = file.getString(defaultParamFileKey);
    config.compareToReference = file.getBool(compareKey);

    LPTrace& reference = referenceTrace();
    reference.valid = reference.valid && config.compareToReference;
    const std::string referenceFile = referenceFileOf(config);
    if (referenceFile.empty())
        kv::fail(origin, kv::status::failed, "The RezizUzer config file does not specify a reference file.");
    reference.readFeatureTxtFile(referenceFile);

    reference.generalTolerancesOnly = config.useGeneralTolerances = file.getBool(generalTolerancesKey);
    config.outputFolder = unquoted(file.getString(outputFolderKey));
    reference.outputPath = nativePath(config.outputFolder);
    config.tempFolder = expandedPath(file.getString(tempFolderKey));
    config.valid = true;
}

} // namespace

std::string lightPathTempFolder()
{
    const std::optional<std::string>& folder = station().tempFolder;
    return folder ? *folder : kv::getApplicationDataDirectory("lpaevaltemp/");
}

} // namespace wyx

using namespace wyx;

extern "C" int LPA_LoadConfigFile(const char* path)
{
    return kv::guarded([&] { loadConfigFile(path); });
}

extern "C" int LPA_SetConfig(const char* referenceFolder, const char* defaultParamFile,
                             uint8_t compareToReference, uint8_t useGeneralTolerances,
                             const char* outputFolder)
{
    const kv::Origin origin = modules::lpTrace;
    return kv::guarded([&] {
        kv::Config file = readOptionsFile(origin, station().path, {});
        file.setString(referenceFolderKey, referenceFolder);
        file.setString(defaultParamFileKey, defaultParamFile);
        file.setBool(compareKey, compareToReference != 0);
        file.setBool(generalTolerancesKey, useGeneralTolerances != 0);
        file.setString(outputFolderKey, outputFolder);
        writeOptionsFile(origin, station().path, file.editedText(application));
        loadConfigFile(station().path);
    });
}

extern "C" int LPA_GetConfig(char* referenceFolder, char* defaultParamFile, uint8_t* compareToReference,
                             uint8_t* useGeneralTolerances, char* outputFolder)
{
    const StationConfig& config = station();
    kv::copyText({referenceFolder, WYX_LP_TEXT_BYTES}, config.referenceFolder);
    kv::copyText({defaultParamFile, WYX_LP_TEXT_BYTES}, config.defaultParamFile);
    *compareToReference = config.compareToReference;
    *useGeneralTolerances = config.useGeneralTolerances;
    kv::copyText({outputFolder, WYX_LP_TEXT_BYTES}, config.outputFolder);
    return kv::status::ok;
}

extern "C" uint8_t LPA_ConfigValid(void)
{
    return station().valid;
}
