// Balancing the steady light on S and P with motors 1 and 2, one motor at a time.
#include "instrument/ProgressWindow.hpp"
#include "instrument/control/acquisition/DetectorLevels.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/hardware/Motors.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>
#include <wyx/alignment.h>
#include <wyx/laser.h>
#include <wyx/optics_alignment.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace wyx {
namespace {

constexpr float defaultStartNm = 1540;
constexpr float spanNm = 2.5F;

constexpr float imbalanceLimitPercent = 8;
/// Less than this is the converter's noise, in which two levels agree now and then by chance.
constexpr float faintestLightCounts = 1;

constexpr int passes = 3;
constexpr std::array<std::uint8_t, 2> balanceMotors{1, 2};
constexpr int reversalsPerMotor = 4;
constexpr std::uint32_t stepsPerMove = 25;
constexpr std::uint8_t motorSpeed = 2;

constexpr std::int32_t progressEnd = 100;

/// The percentage by which the dimmer of S and P falls short of the brighter; 100 in the dark.
float measureAlignmentImbalance(const ChannelLevels& offsets)
{
    const ChannelLevels levels = measureChannelLevels();
    const auto light = [&](std::uint8_t number) { return levels[number] - offsets[number]; };
    const auto [dimmer, brighter] = std::minmax({light(channel::s), light(channel::p)});
    return brighter < faintestLightCounts ? 100 : (brighter - dimmer) / brighter * 100;
}

class Search {
public:
    Search(const ChannelLevels& offsets, bool showProgress, std::uint8_t& cancelled)
        : offsets_(offsets), showProgress_(showProgress), cancelled_(cancelled),
          firstImbalance_(measureAlignmentImbalance(offsets)), imbalance_(firstImbalance_)
    {
    }

    /// Gives whether the optics are aligned.
    bool run()
    {
        for (int pass = 0; pass < passes; ++pass) {
            for (const std::uint8_t motor : balanceMotors)
                adjust(motor);
        }
        return isAligned();
    }

private:
    [[nodiscard]] bool isAligned() const { return imbalance_ < imbalanceLimitPercent; }

    /// A cancel ends only this motor's turn, so each turn that follows still makes one move.
    void adjust(std::uint8_t motor)
    {
        MotorDirection direction = MotorDirection::outward;
        for (int reversals = 0; reversals < reversalsPerMotor && !isAligned();) {
            moveMotor(motor, direction, stepsPerMove, motorSpeed);
            const float before = std::exchange(imbalance_, measureAlignmentImbalance(offsets_));
            // No change is a reason to turn too, or a reading that is stuck would never end the search.
            if (imbalance_ >= before) {
                ++reversals;
                direction = opposite(direction);
            }
            if (!showProgress_)
                continue;
            if (IsCancelled() != 0) {
                cancelled_ = 1;
                return;
            }
            setProgressPos(progress());
        }
    }

    /// How much of the way from the first imbalance down to the limit lies behind.
    [[nodiscard]] std::int32_t progress() const
    {
        const float done = (firstImbalance_ - imbalance_) * progressEnd;
        const float position = done / (firstImbalance_ - imbalanceLimitPercent);
        return kv::truncateTo<std::int32_t>(std::clamp<float>(position, 0, progressEnd));
    }

    ChannelLevels offsets_;
    bool showProgress_;
    std::uint8_t& cancelled_;
    float firstImbalance_;
    float imbalance_;
};

void labelProgressWindow()
{
    setProgressRange(0, progressEnd);
    setProgressPos(0);
    setCaption("ZYR Alignment");
    setStatusString("Aligning optics...");
}

/// Gives the levels of the channels in the dark.
ChannelLevels setUpSearch(float startNm, std::uint8_t homeMotors)
{
    const float endNm = startNm + spanNm;
    ChannelLevels offsets{};
    kv::throwIfFailed(Reflectometer_InitAlignment(homeMotors, startNm, endNm, offsets.data()));
    kv::throwIfFailed(setWavelength_sgl(startNm, endNm));
    return offsets;
}

} // namespace
} // namespace wyx

extern "C" int ZYR_Align(float startNm, uint8_t homeMotors, uint8_t showProgress, uint8_t* cancelled,
                         uint8_t* aligned)
{
    using namespace wyx;
    *cancelled = 0;
    *aligned = 0;
    return kv::guarded([&] {
        std::optional<ProgressWindow> window;
        if (showProgress != 0) {
            window.emplace();
            labelProgressWindow();
        }
        kv::ScopeExit restore([gain = getGainVectIndex()] { restoreRegistersWithGain(gain); });
        const ChannelLevels offsets = setUpSearch(startNm == 0 ? defaultStartNm : startNm, homeMotors);
        const bool found = Search(offsets, showProgress != 0, *cancelled).run();
        restore.finish();
        *aligned = found;
    });
}
