#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/Axes.hpp"
#include "instrument/measurement/curves/BestFirst.hpp"
#include "instrument/measurement/curves/Curves.hpp"
#include "instrument/measurement/curves/ReturnLoss.hpp"
#include "instrument/measurement/curves/WindowSums.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/record/XUnits.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <wyx/events.h>

#include <algorithm>
#include <cmath>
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

struct Event {
    std::uint8_t type;
    float positionM;
    float levelDb;
    float sizeDb;
};

/// What calcIntegratedLoss would give at each position.
void integrate(const ZyrMeas& record, std::span<const float> positionsM, std::span<float> levelsDb)
{
    WindowSums sums(record.traces());
    record.forEachIndexRange(
        positionsM, parameters.integrationLengthM, WYX_UNIT_M,
        [&](std::size_t i, SampleRange window) { levelsDb[i] = static_cast<float>(sums.powerOf(window)); });
    // The natural logarithm takes half the time of the decimal one.
    for (float& level : levelsDb)
        level = 10 * std::numbers::log10e_v<float> * std::log(level);

    rememberIntegratedLoss(levelsDb.front());
    rememberIntegratedLoss(levelsDb.back());
}

/// By point of the searched range.
struct Profile {
    std::span<float> positionsM;
    std::span<float> power;
    std::span<float> levelsDb; ///< summed over the integration length
};

/// In the record's scratch space: fresh memory of this size would cost more than the search.
Profile calcProfile(const ZyrMeas& record, SampleRange range)
{
    const std::span<float> extra = record.extraWorkArray(2 * std::size_t{range.count});
    const Profile profile{extra.first(range.count), extra.last(range.count),
                          record.workViews(range.count).s.real};
    const CurveRequest request{CurveId::linearAmplitude, Domain::time, range};
    CalcCurves(record, request, profile.power);
    calcXaxis(record, request, WYX_UNIT_M, profile.positionsM);
    integrate(record, profile.positionsM, profile.levelsDb);
    return profile;
}

/// At most `limit`, and 0 for what is no length.
std::size_t pointsIn(float lengthM, const MeasHeader& header, std::size_t limit)
{
    const double points = lengthM / (header.timeStep() * unitsPerDelayNs(WYX_UNIT_M, header));
    return kv::truncateChecked<std::size_t>(std::min(points, static_cast<double>(limit))).value_or(0);
}

class EventSearch {
public:
    EventSearch(const ZyrMeas& record, SampleRange range, std::size_t maxEvents)
        : profile_(calcProfile(record, range)), open_(range.count, 1), maxEvents_(maxEvents),
          reach_(pointsIn(parameters.eventWindowM, record.header, range.count) / 2),
          integration_(pointsIn(parameters.integrationLengthM, record.header, range.count))
    {
    }

    std::vector<Event> run()
    {
        findReflections();
        closeSideLobes();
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
            return open_[i] ? profile_.levelsDb[i] : kv::noResult<float>;
        };
        forEachBest(reach_, parameters.reflectionThresholdDb, level, [&](std::size_t strongest) {
            std::size_t peak = highestPointNear(strongest, reach_);
            // The event window may reach back to a stronger neighbour. What raised this sum lies closer.
            if (!isNewReflection(peak))
                peak = highestPointNear(strongest, std::min(reach_, integration_));
            if (isNewReflection(peak)) {
                reflections_.insert(peak);
                report(WYX_EVENT_REFLECTION, peak);
            }
            close(around(peak, 2 * integration_));
        });
    }

    /// Side lobes die away behind a reflection, which would pass for a loss. Unlike a loss, that fall sets in
    /// at the reflection itself, so the points behind one are closed for as long as it goes on.
    void closeSideLobes()
    {
        std::size_t point = 0;
        for (const std::size_t peak : reflections_)
            for (point = std::max(point, peak + 2 * integration_); point < open_.size(); ++point) {
                const std::size_t before = std::max(peak + integration_, point - std::min(point, 2 * reach_));
                if (!(sizeBetween(before, point) < -std::abs(parameters.lossThresholdDb)))
                    break;
                open_[point] = 0;
            }
    }

    void findLosses()
    {
        const auto loss = [&](std::size_t i) {
            return open_[i - reach_] && open_[i] && open_[i + reach_] ? -sizeAt(i) : kv::noResult<float>;
        };
        const std::size_t margin = reach_ + integration_ / 2;
        forEachBest(margin, -parameters.lossThresholdDb, loss, [&](std::size_t steepest) {
            report(WYX_EVENT_LOSS, steepest);
            close(around(steepest, margin));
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
            if (!open_[i] && profile_.power[i] > profile_.power[peak])
                return false;
        return !reflections_.contains(peak);
    }

    /// Halved, since the light passes there twice.
    [[nodiscard]] float sizeBetween(std::size_t before, std::size_t behind) const
    {
        return (profile_.levelsDb[behind] - profile_.levelsDb[before]) / 2;
    }

    [[nodiscard]] float sizeAt(std::size_t point) const
    {
        return sizeBetween(point - std::min(point, reach_), std::min(point + reach_, open_.size() - 1));
    }

    void report(std::uint8_t type, std::size_t point)
    {
        events_.push_back({type, profile_.positionsM[point], profile_.levelsDb[point], sizeAt(point)});
    }

    void close(Surroundings points) { std::fill_n(&open_[points.first], points.end - points.first, 0); }

    Profile profile_;
    std::vector<std::uint8_t> open_; ///< 0 where an event has been dealt with
    std::size_t maxEvents_;
    std::size_t reach_; ///< half the event window, in points
    std::size_t integration_;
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
