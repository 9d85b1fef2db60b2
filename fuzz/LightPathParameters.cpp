// The input is a light-path parameter file or summary. If it loads, a link is judged against it.
#include "fuzz/support/LightPathUse.hpp"
#include "fuzz/support/Target.hpp"

#include <wyx/light_path.h>

void fuzz::prepare()
{
    loadSmallLink();
}

void fuzz::run(Bytes input)
{
    const std::string path = scratchPath("input.txt");
    putFile(path, input);
    if (LPA_LoadReferenceFile(WYX_LP_REFERENCE, path.c_str()) != 0)
        return;
    judgeLink();

    expect(LPA_WriteFeatureSummary(WYX_LP_REFERENCE, path.c_str()) == 0 &&
               LPA_LoadReferenceFile(WYX_LP_REFERENCE, path.c_str()) == 0,
           "the summary of a reference loads again");
}
