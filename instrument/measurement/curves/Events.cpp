#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/Axes.hpp"
#include "instrument/measurement/curves/BestFirst.hpp"
#include "instrument/measurement/curves/Curves.hpp"
#include "instrument/measurement/curves/ReturnLoss.hpp"
#include "instrument/measurement/curves/SideLobes.hpp"
#include "instrument/measurement/curves/WindowSums.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/record/XUnits.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <wyx/events.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>

namespace wyx {
namespace {

struct EventParameters {
    float reflectionThresholdDb = -80.0F;
    float lossThresholdDb = -1.0F;
    float integrationLengthM = 0.1F;
    float eventWindowM = 0.3F;
    float searchStartM = 0;
    float searchEndM = 0;
};
EventParameters parameters;

/// Of the side lobes that a reflection's peak implies, the fraction by which they may differ: the error of
/// the peak's offset that the scatter under it causes. Their beat with the scatter is noise like the
/// scatter's own speckle, which every size bears.
constexpr float lobeUncertainty = 0.02F;

/// Lobes that can't be more than this share of a level leave it as it is: they change it by less than 0.005
/// dB, far less than the scatter's speckle does.
constexpr float negligibleLobeShare = 1e-3F;

/// The widest range, in dB, in which the lobes' uncertainty and the unknown phase of the reflections' images
/// may leave the size of a loss among them: a quarter of a dB either way, about what the speckle leaves of
/// any size. Beyond it the size isn't known, and the loss stays hidden.
constexpr float lossSizeSpreadDb = 0.5F;

/// Of a sample's power over the mean of the window around it, more than the speckle reaches but once in
/// millions of windows.
constexpr double speckleCrest = 10;

/// That lobes of this power, beating with their images by up to `beat`, can put into a level.
double mostOfLobes(double power, double beat)
{
    return (1 + lobeUncertainty) * (power + std::abs(beat));
}

bool negligible(double lobes, double level)
{
    return lobes < negligibleLobeShare * level;
}

struct Event {
    std::uint8_t type;
    float positionM;
    float levelDb;
    float sizeDb;
};

/// With the windows that calcIntegratedLoss would take at each position.
void forEachWindow(const ZyrMeas& record, std::span<const float> positionsM,
                   const std::function<void(std::size_t, SampleRange)>& visit)
{
    record.forEachIndexRange(positionsM, parameters.integrationLengthM, WYX_UNIT_M, visit);
}

// The natural logarithm and exponent take half the time of the decimal ones.
constexpr float decibelsPerNeper = 10 * std::numbers::log10e_v<float>;

float inDecibels(float power)
{
    return decibelsPerNeper * std::log(power);
}

float inPower(float decibels)
{
    return std::exp(decibels / decibelsPerNeper);
}

/// By point of the searched range, each level summed over the integration length.
struct Profile {
    std::span<float> positionsM;
    std::span<float> power;
    std::span<float> levelsDb;
    std::span<float> lobelessDb; ///< without the side lobes of the reflections found, on average
    std::span<float> beatPower;  ///< of those lobes with the lobes of the reflections' images
};

/// In the record's scratch space: fresh memory of this size would cost more than the search.
Profile calcProfile(const ZyrMeas& record, SampleRange range)
{
    const std::span<float> extra = record.extraWorkArray(2 * std::size_t{range.count});
    const Traces views = record.workViews(range.count);
    const Profile profile{extra.first(range.count), extra.last(range.count), views.s.real, views.s.imag,
                          views.p.real};
    const CurveRequest request{CurveId::linearAmplitude, Domain::time, range};
    CalcCurves(record, request, profile.power);
    calcXaxis(record, request, WYX_UNIT_M, profile.positionsM);

    WindowSums sums(record.traces());
    forEachWindow(record, profile.positionsM, [&](std::size_t i, SampleRange window) {
        profile.levelsDb[i] = static_cast<float>(sums.powerOf(window));
    });
    std::ranges::transform(profile.levelsDb, profile.levelsDb.begin(), inDecibels);
    rememberIntegratedLoss(profile.levelsDb.front());
    rememberIntegratedLoss(profile.levelsDb.back());
    return profile;
}

/// At most `limit`, and 0 for what is no length.
std::size_t pointsIn(float lengthM, const MeasHeader& header, std::size_t limit)
{
    const double points = lengthM / (header.timeStep() * unitsPerDelayNs(WYX_UNIT_M, header));
    return kv::truncateChecked<std::size_t>(std::min(points, static_cast<double>(limit))).value_or(0);
}

/// Across the event window, below the loss threshold.
enum class Fall : std::uint8_t {
    lobes,  ///< or one that side lobes can make
    sized,  ///< beyond what side lobes can make, and by a size that they leave known
    unsized ///< beyond what side lobes can make, by a size that they leave unknown
};

class EventSearch {
public:
    EventSearch(const ZyrMeas& record, SampleRange range, std::size_t maxEvents)
        : record_(record), range_(range), profile_(calcProfile(record, range)),
          lobes_(record.traces(), record.header.frequencyWindowApplied), unsearched_(range.count, 1),
          open_(range.count, 1), falls_(range.count, Fall::lobes), maxEvents_(maxEvents),
          reach_(pointsIn(parameters.eventWindowM, record.header, range.count) / 2),
          integration_(pointsIn(parameters.integrationLengthM, record.header, range.count)),
          lossRatio_(inPower(2 * parameters.lossThresholdDb)), spreadRatio_(inPower(2 * lossSizeSpreadDb))
    {
    }

    std::vector<Event> run()
    {
        findReflections();
        takeOutSideLobes();
        findLosses();
        return events_;
    }

private:
    /// The points from `reach` before one up to as many behind it, as far as they exist, and at least itself.
    struct Surroundings {
        std::size_t first;
        std::size_t end;
    };

    [[nodiscard]] Surroundings around(std::size_t point, std::size_t reach) const
    {
        return {point - std::min(point, reach),
                std::min(point + std::max<std::size_t>(reach, 1), open_.size())};
    }

    /// The best of the points that lie at least `margin` from both ends, while there is room for events.
    template <class Score, class Action>
    void forEachBest(std::size_t margin, float threshold, Score score, Action action)
    {
        BestFirst candidates(margin, open_.size() - std::min(margin, open_.size()), threshold, score);
        while (events_.size() < maxEvents_ && candidates.best())
            action(*candidates.best());
    }

    void findReflections()
    {
        const auto level = [&](std::size_t i) {
            return unsearched_[i] ? profile_.levelsDb[i] : kv::noResult<float>;
        };
        forEachBest(reach_, parameters.reflectionThresholdDb, level, [&](std::size_t strongest) {
            std::size_t peak = highestPointNear(strongest, reach_);
            // The event window may reach back to a stronger neighbour. What raised this sum lies closer.
            if (!isNewReflection(peak))
                peak = highestPointNear(strongest, std::min(reach_, integration_));
            const Surroundings masked = around(peak, 2 * integration_);
            close(masked, unsearched_);
            // Side lobes are no reflection, and a loss among them must still be found.
            if (isNewReflection(peak) && standsOutOfLobes(strongest, peak)) {
                reflections_.insert(peak);
                lobes_.add(range_.first + peak);
                report(WYX_EVENT_REFLECTION, peak, profile_.levelsDb);
                close(masked, open_);
            }
        });
    }

    /// The side lobes of a strong reflection sum to more than the threshold far beyond what was closed around
    /// it. So a reflection must stand out of the most that those of the stronger ones can be.
    [[nodiscard]] bool standsOutOfLobes(std::size_t point, std::size_t peak) const
    {
        double lobePower = 0;
        double beatPower = 0;
        const SampleRange window = windowAt(point);
        for (std::size_t i = window.first; i < window.first + window.count; ++i) {
            lobePower += lobes_.power(i);
            beatPower += lobes_.beat(i);
        }
        // Its level is above the threshold already.
        const double level = inPower(profile_.levelsDb[point]);
        const double lobes = mostOfLobes(lobePower, beatPower);
        if (negligible(lobes, level) ||
            inDecibels(static_cast<float>(level - lobes)) > parameters.reflectionThresholdDb)
            return true;
        // A weak reflection among the lobes is one all the same, or its fall would pass for a loss: a sample
        // that holds more of the window's power than the lobes, which change slowly, or the speckle put into
        // one.
        const double sample = record_.traces().power(range_.first + peak);
        return sample * static_cast<double>(window.count) > speckleCrest * level;
    }

    /// Of the samples that the level of a point sums.
    [[nodiscard]] SampleRange windowAt(std::size_t point) const
    {
        SampleRange window;
        forEachWindow(record_, profile_.positionsM.subspan(point, 1),
                      [&](std::size_t, SampleRange found) { window = found; });
        return window;
    }

    /// The side lobes of a reflection die away behind it, which would pass for a loss, and rise before it,
    /// which would hide one. So the levels are summed once more without the lobes that the reflections found
    /// imply.
    void takeOutSideLobes()
    {
        if (reflections_.empty()) {
            std::ranges::copy(profile_.levelsDb, profile_.lobelessDb.begin());
            std::ranges::fill(falls_, Fall::sized);
            return;
        }
        // The lobes' power first, and the level without it when the falls have been judged.
        WindowSums<const SideLobes&> lobeSums(lobes_);
        WindowSums beatSums(Beats{lobes_});
        forEachWindow(record_, profile_.positionsM, [&](std::size_t i, SampleRange window) {
            profile_.lobelessDb[i] = static_cast<float>(lobeSums.powerOf(window));
            profile_.beatPower[i] = static_cast<float>(beatSums.powerOf(window));
        });
        std::vector<float> powers(open_.size());
        std::ranges::transform(profile_.levelsDb, powers.begin(), inPower);
        for (std::size_t i = reach_; i + reach_ < open_.size(); ++i) {
            const std::size_t before = i - reach_;
            const std::size_t behind = i + reach_;
            falls_[i] = lobesMatter(powers, before) || lobesMatter(powers, behind)
                            ? fallAmongLobes(powers, before, behind)
                            : Fall::sized;
        }
        for (std::size_t i = 0; i < open_.size(); ++i)
            if (lobesMatter(powers, i))
                profile_.lobelessDb[i] = inDecibels(powers[i] - profile_.lobelessDb[i]);
            else
                profile_.lobelessDb[i] = profile_.levelsDb[i];
    }

    /// Whether the most that the lobes can be is more than a trace of a point's level, while lobelessDb still
    /// holds their power.
    [[nodiscard]] bool lobesMatter(std::span<const float> powers, std::size_t point) const
    {
        return !negligible(mostOfLobes(profile_.lobelessDb[point], profile_.beatPower[point]), powers[point]);
    }

    struct Beats {
        const SideLobes& lobes;
        [[nodiscard]] double power(std::size_t sample) const { return lobes.beat(sample); }
    };

    /// Of the level from one point to another, for the two extremes of the phase of the reflections' images,
    /// each with the most of their lobes on one side and the least on the other.
    [[nodiscard]] Fall fallAmongLobes(std::span<const float> powers, std::size_t before,
                                      std::size_t behind) const
    {
        const auto rest = [&](std::size_t point, float phase, float uncertainty) {
            const float lobes = profile_.lobelessDb[point] + phase * profile_.beatPower[point];
            return powers[point] - (1 + uncertainty) * lobes;
        };
        // As ratios of the power behind to that before, which the sizes are halved decibels of.
        float steepest = std::numeric_limits<float>::infinity();
        float flattest = 0;
        for (const float phase : {-1.0F, 1.0F})
            for (const float side : {-1.0F, 1.0F}) {
                const float from = rest(before, phase, side * lobeUncertainty);
                if (!(from > 0))
                    return Fall::lobes;
                const float ratio = std::max(rest(behind, phase, -side * lobeUncertainty), 0.0F) / from;
                steepest = std::min(steepest, ratio);
                flattest = std::max(flattest, ratio);
            }
        if (!(flattest < lossRatio_))
            return Fall::lobes;
        return steepest > 0 && flattest <= spreadRatio_ * steepest ? Fall::sized : Fall::unsized;
    }

    void findLosses()
    {
        const auto loss = [&](std::size_t i) {
            const bool open = open_[i - reach_] && open_[i] && open_[i + reach_] && falls_[i] != Fall::lobes;
            return open && sizeAt(i, profile_.levelsDb) < parameters.lossThresholdDb
                       ? -sizeAt(i, profile_.lobelessDb)
                       : kv::noResult<float>;
        };
        const std::size_t margin = reach_ + integration_ / 2;
        forEachBest(margin, -parameters.lossThresholdDb, loss, [&](std::size_t steepest) {
            // A loss whose size isn't known is no less there: it is kept from passing for a smaller one.
            if (falls_[steepest] == Fall::sized)
                report(WYX_EVENT_LOSS, steepest, profile_.lobelessDb);
            close(around(steepest, margin), open_);
        });
    }

    /// The first of equal ones.
    [[nodiscard]] std::size_t highestPointNear(std::size_t point, std::size_t reach) const
    {
        const Surroundings near = around(point, reach);
        std::size_t highest = point;
        for (std::size_t i = near.end; i-- > near.first;)
            if (profile_.power[i] >= profile_.power[highest])
                highest = i;
        return highest;
    }

    /// The side lobes of a strong reflection exceed the threshold well beyond what was closed around it. They
    /// show by rising further toward it.
    [[nodiscard]] bool isNewReflection(std::size_t peak) const
    {
        const Surroundings near = around(peak, integration_);
        for (std::size_t i = near.first; i < near.end; ++i)
            if (!unsearched_[i] && profile_.power[i] > profile_.power[peak])
                return false;
        return !reflections_.contains(peak);
    }

    /// Across the event window, of one of the profile's levels. Halved, since the light passes there twice.
    [[nodiscard]] float sizeAt(std::size_t point, std::span<const float> levelsDb) const
    {
        const std::size_t before = point - std::min(point, reach_);
        const std::size_t behind = std::min(point + reach_, open_.size() - 1);
        return (levelsDb[behind] - levelsDb[before]) / 2;
    }

    void report(std::uint8_t type, std::size_t point, std::span<const float> sizesFrom)
    {
        events_.push_back(
            {type, profile_.positionsM[point], profile_.levelsDb[point], sizeAt(point, sizesFrom)});
    }

    static void close(Surroundings points, std::vector<std::uint8_t>& mask)
    {
        std::fill_n(&mask[points.first], points.end - points.first, 0);
    }

    const ZyrMeas& record_;
    SampleRange range_;
    Profile profile_;
    SideLobes lobes_;                      ///< of the reflections found
    std::vector<std::uint8_t> unsearched_; ///< 0 where reflections have been looked for
    std::vector<std::uint8_t> open_;       ///< 0 where an event has been dealt with
    std::vector<Fall> falls_;              ///< across the event window centred at each point
    std::size_t maxEvents_;
    std::size_t reach_; ///< half the event window, in points
    std::size_t integration_;
    float lossRatio_;   ///< of the power behind a loss to that before, at the threshold
    float spreadRatio_; ///< of the flattest such ratio to the steepest, at the widest spread of a size
    std::set<std::size_t> reflections_;
    std::vector<Event> events_;
};

std::vector<Event> searchEvents(const ZyrMeas& record, std::size_t maxEvents)
{
    const float widthM = parameters.searchEndM - parameters.searchStartM;
    const SampleRange range = record.getIndexRange(parameters.searchStartM, widthM, WYX_UNIT_M);
    return range.count < 2 ? std::vector<Event>{} : EventSearch(record, range, maxEvents).run();
}

} // namespace

} // namespace wyx

using namespace wyx;

extern "C" int setEventParams(float reflectionThresholdDb, float lossThresholdDb, float integrationLengthM,
                              float eventWindowM, float searchStartM, float searchEndM)
{
    parameters = {reflectionThresholdDb, lossThresholdDb, integrationLengthM,
                  eventWindowM,          searchStartM,    searchEndM};
    return kv::status::ok;
}

extern "C" int findEvents(uint8_t slot, uint32_t maxEvents, uint32_t* eventCount, uint8_t* type,
                          float* positionM, float* levelDb, float* sizeDb)
{
    *eventCount = 0;
    if (isBeyondHostSlots(slot))
        return refuseSlot(slot);
    const kv::Origin origin = modules::curveCalcs;
    return kv::guarded([&] {
        for (const Event& event : searchEvents(loadedRecord(origin, slot), maxEvents)) {
            const uint32_t i = (*eventCount)++;
            type[i] = event.type;
            positionM[i] = event.positionM;
            levelDb[i] = event.levelDb;
            sizeDb[i] = event.sizeDb;
        }
    });
}
