// The selectable gain of the two polarisation channels.
#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Channels.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/ScopeExit.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace wyx {
namespace {

struct GainTable {
    std::array<GainStep, ProfileRecord::gainStepCount> steps{{
        {0, 0, "   0 dB", 1.0F},
        {1500, 1500, "~  6 dB", 2.0F},
        {2100, 2100, "~ 12 dB", 4.0F},
        {2600, 2600, "~ 18 dB", 8.0F},
        {3100, 3100, "~ 24 dB", 16.0F},
    }};
    std::uint8_t selected = 0;
    /// The last change failed, and so perhaps did putting the DACs back.
    bool inDoubt = false;
};

constinit GainTable gains;

void applyStep(const GainStep& step)
{
    SetAdcChanGain(channel::s, step.sDac);
    SetAdcChanGain(channel::p, step.pDac);
}

} // namespace

void initGainTable(std::span<const std::uint16_t> sDacs, std::span<const std::uint16_t> pDacs)
{
    kv::assertEqual(modules::hwApi, "numGains", sDacs.size(), gains.steps.size());
    kv::assertEqual(modules::hwApi, "numGains", pDacs.size(), gains.steps.size());
    for (std::size_t i = 0; i < gains.steps.size(); ++i) {
        gains.steps[i].sDac = sDacs[i];
        gains.steps[i].pDac = pDacs[i];
    }
}

std::uint8_t setGainVectorIndex(std::uint8_t index)
{
    index = std::min<std::uint8_t>(index, ProfileRecord::gainStepCount - 1);

    // Scans divide by the selected step's gain, so both channels must stay at the step that is on record.
    // A setting that failed may have reached its DAC all the same, to be loaded with the next one.
    gains.inDoubt = true;
    kv::ScopeExit undo([] { applyStep(selectedGainStep()); });
    applyStep(gains.steps[index]);
    undo.dismiss();
    gains.inDoubt = false;
    return std::exchange(gains.selected, index);
}

void restoreGainStep(std::uint8_t index)
{
    gains.selected = index;
    setGainVectorIndex(index);
}

void settleGain()
{
    if (gains.inDoubt)
        setGainVectorIndex(gains.selected);
}

const GainStep& selectedGainStep()
{
    return gains.steps[gains.selected];
}

float selectedGainRatio()
{
    return selectedGainStep().linearGain / gains.steps.front().linearGain;
}

} // namespace wyx

using namespace wyx;

extern "C" uint8_t setGainVectIndex(uint8_t index)
{
    return kv::guardedOr<uint8_t>(WYX_GAIN_NOT_SET, [&] { return setGainVectorIndex(index); });
}

extern "C" uint8_t getGainVectIndex()
{
    return gains.selected;
}

extern "C" uint32_t getGainString(uint8_t index, char* text)
{
    const bool exists = index < gains.steps.size();
    kv::copyText({text, WYX_GAIN_TEXT_BYTES}, exists ? gains.steps[index].gainText() : "");
    return exists;
}

extern "C" uint32_t getGainStrings(char* text)
{
    std::span<char> rest(text, WYX_GAIN_TEXT_BYTES);
    for (const GainStep& step : gains.steps) {
        rest = rest.subspan(kv::copyText(rest, step.label));
        rest = rest.subspan(kv::copyText(rest, "#"));
    }
    return gains.steps.size();
}
