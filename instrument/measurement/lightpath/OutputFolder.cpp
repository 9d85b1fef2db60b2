// Where the evidence for a verdict goes: the summary, and a measurement file for each event.
#include "instrument/LogModules.hpp"
#include "instrument/measurement/files/FileAccess.hpp"
#include "instrument/measurement/files/MeasurementFile.hpp"
#include "instrument/measurement/lightpath/ConfigFile.hpp"
#include "instrument/measurement/lightpath/LPTrace.hpp"
#include "instrument/measurement/lightpath/TextFiles.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/platform/Paths.hpp>

namespace wyx {
namespace {

// The folder is named through a file inside it, because createFolderOf takes the path of a file.
// An empty folder is refused before a path is built from it.
void createOutputFolder(const kv::Origin& origin, const std::string& folder)
{
    if (folder.empty() || !createFolderOf(kv::joinPath(folder, summaryFileName)))
        kv::fail(origin, kv::status::failed, "The specified path could not created.");
}

/// A host may have stored a name with either separator.
std::string_view folderOf(std::string_view name)
{
    const std::size_t separator = name.find_last_of("/\\");
    // Without a separator the result is empty; "refs/a\link.txt" gives "refs/a".
    return name.substr(0, separator == std::string_view::npos ? 0 : separator);
}

} // namespace

void LPTrace::setOutputFilepath(const std::string& path)
{
    // Comes before the assignment, so that a folder that can't be created leaves the earlier
    // output path in place.
    createOutputFolder({modules::lpTrace, "LPTrace::setOutputFilepath"}, path);
    outputPath = path;
}

void LPTrace::saveBinSegments(const std::string& folder) const
{
    constexpr kv::Origin origin{modules::lpTrace, "LPTrace::saveBinSegments"};
    createOutputFolder(origin, folder);
    // The file number is the feature's place in the whole list, stretches included, and so matches
    // its row in the summary: for fibre, peak, fibre, drop, fibre the files are feature2 and
    // feature4. The measurement is looked up only when there is an event to save.
    for (std::size_t i = 0; i < features.size(); ++i)
        if (const LPFeature& feature = features[i]; feature.isEvent())
            saveDataFile(loadedRecord(origin, analysedMeasurementSlot),
                         kv::joinPath(folder, kv::toText("feature", i + 1, ".zyr")), feature.location,
                         feature.width, WYX_UNIT_M);
}

} // namespace wyx

using namespace wyx;

extern "C" int LPA_SaveBinarySegments(int8_t useTempFolder)
{
    return withLPTrace(WYX_LP_UNDER_TEST, [&](const LPTrace& trace) {
        const std::string folder = useTempFolder != 0 ? lightPathTempFolder() : trace.outputPath;
        // First, since segments without their summary would replace earlier ones for nothing.
        const std::string summary = trace.featureSummary();
        // Also creates the folder that the summary goes into. If a segment fails, the summary
        // isn't written.
        trace.saveBinSegments(folder);
        writeOptionsFile({modules::lpTrace, "LPA_SaveBinarySegments"}, kv::joinPath(folder, summaryFileName),
                         summary);
    });
}

extern "C" int LPA_SetOutputFilepath(uint8_t slot, const char* path)
{
    return withLPTrace(slot, [&](LPTrace& trace) { trace.setOutputFilepath(path); });
}

extern "C" int LPA_GetOutputPath(uint8_t slot, char* path)
{
    return withLPTrace(slot, [&](const LPTrace& trace) {
        // The caller's buffer must have room for WYX_LP_TEXT_BYTES.
        kv::copyText({path, WYX_LP_TEXT_BYTES}, trace.outputPath);
    });
}

extern "C" int LPA_GetFilePaths(uint8_t slot, char* outputPath, char* folderOfName, char* name,
                                char* tempFolder)
{
    // The outer guard covers the temp folder, which is fetched outside the guard of withLPTrace.
    // It is copied before the slot is looked up, so a slot that doesn't exist still yields the
    // temp folder, while the other three buffers stay untouched.
    return kv::guarded([&] {
        kv::copyText({tempFolder, WYX_LP_TEXT_BYTES}, lightPathTempFolder());
        return withLPTrace(slot, [&](const LPTrace& trace) {
            kv::copyText({outputPath, WYX_LP_TEXT_BYTES}, trace.outputPath);
            kv::copyText({folderOfName, WYX_LP_TEXT_BYTES}, folderOf(trace.name));
            kv::copyText({name, WYX_LP_TEXT_BYTES}, trace.name);
        });
    });
}
