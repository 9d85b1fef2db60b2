// The input is a test station's configuration file. It is used if it loads, and in any case edited.
#include "fuzz/support/LightPathUse.hpp"
#include "fuzz/support/Target.hpp"

#include <KvCore/Bytes.hpp>
#include <wyx/light_path.h>

#include <vector>

namespace {

constexpr const char* referenceFolder = "$AppDir\\good";
constexpr const char* outputFolder = "reports";

// One text serves as both the feature summary and the parameter file.
constexpr std::string_view parameters = "Characteristic Length (m)=0.1\n"
                                        "Drop Length (m)=0.02\n"
                                        "Feature Extract Length (m)=0.03\n"
                                        "Peak Detect Ratio (lin)=40\n"
                                        "Drop Detect Ratio (lin)=1.5\n"
                                        "Integration Length (m)=0.05\n";

// The other results share a buffer, as only the folder matters. Returning the pointer makes a
// string that ends at the terminator. The whole buffer would not compare equal to a short name.
std::string configuredOutputFolder()
{
    std::vector<char> other(WYX_LP_TEXT_BYTES);
    std::vector<char> folder(WYX_LP_TEXT_BYTES);
    std::uint8_t flag = 0;
    LPA_GetConfig(other.data(), other.data(), &flag, &flag, folder.data());
    return folder.data();
}

} // namespace

// The link and the two files are made once and serve all runs.
void fuzz::prepare()
{
    loadSmallLink();
    putFile(scratchPath("RezizUzer/good/feature_summary.txt"), kv::bytesOf(parameters));
    putFile(scratchPath("RezizUzer/parameters.txt"), kv::bytesOf(parameters));
}

void fuzz::run(Bytes input)
{
    const std::string path = scratchPath("input.ini");
    putFile(path, input);
    if (LPA_LoadConfigFile(path.c_str()) == 0)
        judgeLink();
    // The result is dropped. The call is there to read the settings after any load, including one
    // that failed.
    configuredOutputFolder();

    // This also runs after a failed load, so setting the configuration may not depend on a good
    // file.
    expect(LPA_SetConfig(referenceFolder, "", 1, 0, outputFolder) == 0 &&
               configuredOutputFolder() == outputFolder,
           "what is set holds, whatever else is in the file");
}
