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

/// Lobes that can't be more than this share of a level leave it as it is: they change it by less than 0.005
/// dB, far less than the scatter's speckle does.
constexpr float negligibleLobeShare = 1e-3F;

/// The widest range, in dB, in which the errors of the lobes taken out may leave the size of a loss among
/// them: a quarter of a dB either way, about what the speckle leaves of any size. Beyond it the size isn't
/// known, and the loss stays hidden.
constexpr float lossSizeSpreadDb = 0.5F;

/// Of a sample's power over the mean of the window around it, more than the speckle reaches but once in
/// millions of windows.
constexpr double speckleCrest = 10;

/// Beside the searched range, reflections are looked for this many samples far at most, this many on either
/// side, and where their highest sample holds more than this many times the glass's power. The lobes of a
/// weaker one or of one further off can't reach a thousandth of the glass's power inside.
constexpr std::size_t besideSamples = std::size_t{1} << 16;
constexpr std::size_t mostReflectionsBeside = 4;
constexpr double besideCrest = 1e3;

/// Of the searched samples, so many are enough to tell the glass's typical power.
constexpr std::size_t glassSamples = 4096;

/// The median power of samples spread over the range: about that of the glass, which most of a trace is.
double typicalPower(ConstTraces traces, SampleRange range)
{
    const std::size_t stride = std::max<std::size_t>(range.count / glassSamples, 1);
    std::vector<float> powers;
    for (std::size_t i = range.first; i < std::size_t{range.first} + range.count; i += stride)
        powers.push_back(traces.power(i));
    if (powers.empty())
        return 0;
    const auto middle = powers.begin() + static_cast<std::ptrdiff_t>(powers.size() / 2);
    std::ranges::nth_element(powers, middle);
    return *middle;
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
    std::span<float> lobelessDb; ///< without the side lobes of the reflections found, as they most likely are
    std::span<float>
        lobePower; ///< the most that those lobes put into each level, but for their beat with the glass
    std::span<float> lobeSpread; ///< by which taking them out may be off
};

/// In the record's scratch space: fresh memory of this size would cost more than the search.
Profile calcProfile(const ZyrMeas& record, SampleRange range)
{
    const std::span<float> extra = record.extraWorkArray(2 * std::size_t{range.count});
    const Traces views = record.workViews(range.count);
    const Profile profile{extra.first(range.count),
                          extra.last(range.count),
                          views.s.real,
                          views.s.imag,
                          views.p.real,
                          views.p.imag};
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
          lossRatio_(inPower(2 * parameters.lossThresholdDb)), spreadRatio_(inPower(2 * lossSizeSpreadDb)),
          glassPower_(typicalPower(record.traces(), range))
    {
    }

    std::vector<Event> run()
    {
        takeInReflectionsBeside();
        findReflections();
        lobes_.refit();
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

    /// A strong reflection just outside the searched range puts its lobes into it, which would pass for
    /// reflections and losses there. So they are taken out like those of the reflections found, though the
    /// reflection itself is no event of the range.
    void takeInReflectionsBeside()
    {
        const std::size_t end = std::size_t{range_.first} + range_.count;
        const std::size_t traceEnd = record_.traces().size();
        takeInReflectionsWithin(range_.first - std::min<std::size_t>(range_.first, besideSamples),
                                range_.first);
        takeInReflectionsWithin(end, std::min(end + besideSamples, traceEnd));
    }

    /// The strongest first, as long as each stands out of the glass by more than the lobes of any that
    /// matter.
    void takeInReflectionsWithin(std::size_t first, std::size_t end)
    {
        const ConstTraces traces = record_.traces();
        std::vector<SampleRange> taken;
        for (std::size_t found = 0; found < mostReflectionsBeside; ++found) {
            std::size_t peak = end;
            for (std::size_t i = first; i < end; ++i)
                if ((peak == end || traces.power(i) > traces.power(peak)) &&
                    !std::ranges::any_of(taken, [&](SampleRange r) {
                        return i >= r.first && i < std::size_t{r.first} + r.count;
                    }))
                    peak = i;
            if (peak == end || !(traces.power(peak) > besideCrest * glassPower_))
                return;
            lobes_.add(peak);
            // Its own lobes stand out as far as this, in the sweep's envelope, and over all of the stretch
            // beside where the glass is dark.
            const std::size_t reach =
                kv::truncateChecked<std::size_t>(std::sqrt(traces.power(peak) / (besideCrest * glassPower_)))
                    .value_or(end - first) +
                1;
            const std::size_t from = peak - std::min(peak, reach);
            taken.push_back({static_cast<std::uint32_t>(from),
                             static_cast<std::uint32_t>(std::min(peak + reach + 1, end) - from)});
        }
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
    /// it. So a reflection must stand out once those of the stronger ones are taken out.
    [[nodiscard]] bool standsOutOfLobes(std::size_t point, std::size_t peak) const
    {
        const SampleRange window = windowAt(point);
        const LobeSamples samples{lobes_, window.count};
        LobeSums sums;
        for (std::size_t i = window.first; i < window.first + window.count; ++i)
            sums += samples.power(i);
        // Its level is above the threshold already.
        const double level = inPower(profile_.levelsDb[point]);
        if (negligible(sums.lobes, level) ||
            inDecibels(static_cast<float>(sums.rest - sums.spread)) > parameters.reflectionThresholdDb)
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
    /// which would hide one. So the levels are summed once more without the fields that the reflections found
    /// most likely put there.
    void takeOutSideLobes()
    {
        if (lobes_.empty()) {
            std::ranges::copy(profile_.levelsDb, profile_.lobelessDb.begin());
            std::ranges::fill(falls_, Fall::sized);
            return;
        }
        WindowSums sums(LobeSamples{lobes_, integration_});
        forEachWindow(record_, profile_.positionsM, [&](std::size_t i, SampleRange window) {
            const LobeSums sum = sums.powerOf(window);
            profile_.lobePower[i] = static_cast<float>(sum.lobes);
            profile_.lobelessDb[i] = static_cast<float>(sum.rest);
            profile_.lobeSpread[i] = static_cast<float>(sum.spread);
        });
        std::vector<float> powers(open_.size());
        std::ranges::transform(profile_.levelsDb, powers.begin(), inPower);
        for (std::size_t i = reach_; i + reach_ < open_.size(); ++i) {
            const std::size_t before = i - reach_;
            const std::size_t behind = i + reach_;
            if (lobes_.unexplained(range_.first + before) || lobes_.unexplained(range_.first + behind))
                falls_[i] = Fall::lobes;
            else
                falls_[i] = lobesMatter(powers, before) || lobesMatter(powers, behind)
                                ? fallAmongLobes(before, behind)
                                : Fall::sized;
        }
        for (std::size_t i = 0; i < open_.size(); ++i)
            profile_.lobelessDb[i] =
                lobesMatter(powers, i) ? inDecibels(profile_.lobelessDb[i]) : profile_.levelsDb[i];
    }

    /// Whether the most that the lobes can be is more than a trace of a point's level. Their beat with the
    /// glass's field is speckle like its own, which every level bears.
    [[nodiscard]] bool lobesMatter(std::span<const float> powers, std::size_t point) const
    {
        return !negligible(profile_.lobePower[point], powers[point]);
    }

    /// Over a window: the most that the lobes put there, what is left once they are taken out, and by how
    /// much that may be off.
    struct LobeSums {
        double lobes = 0;
        double rest = 0;
        double spread = 0;

        LobeSums& operator+=(const LobeSums& more)
        {
            lobes += more.lobes;
            rest += more.rest;
            spread += more.spread;
            return *this;
        }

        friend LobeSums operator+(LobeSums sum, const LobeSums& more) { return sum += more; }
    };

    /// Of the samples of a window this long. The error of the fields taken out adds its square to the rest
    /// and beats with the glass's field, whose phase changes from sample to sample, so that the beat adds up
    /// over the window like a random walk.
    struct LobeSamples {
        const SideLobes& lobes;
        std::size_t windowSamples;

        [[nodiscard]] LobeSums power(std::size_t sample) const
        {
            const SideLobes::InSample in = lobes.inSample(sample);
            const auto count = static_cast<double>(std::max<std::size_t>(windowSamples, 1));
            const double errorPower = in.fieldError * in.fieldError;
            const double spread = errorPower + 2 * in.fieldError * std::sqrt(in.rest / count);
            return {in.lobes + errorPower, in.rest, spread};
        }
    };

    /// Of the level from one point to another, once the lobes are taken out, at the extremes that the
    /// errors of taking them out allow.
    [[nodiscard]] Fall fallAmongLobes(std::size_t before, std::size_t behind) const
    {
        // The levels still hold powers here.
        const float from = profile_.lobelessDb[before];
        const float to = profile_.lobelessDb[behind];
        const float fromSpread = profile_.lobeSpread[before];
        const float toSpread = profile_.lobeSpread[behind];
        // As ratios of the power behind to that before, which the sizes are halved decibels of.
        if (!(from > fromSpread))
            return Fall::lobes;
        const float flattest = (to + toSpread) / (from - fromSpread);
        const float steepest = std::max(to - toSpread, 0.0F) / (from + fromSpread);
        if (!(flattest < lossRatio_))
            return Fall::lobes;
        return steepest > 0 && flattest <= spreadRatio_ * steepest ? Fall::sized : Fall::unsized;
    }

    void findLosses()
    {
        // Where lobes matter, the levels without them tell the fall; elsewhere the two are the same.
        const auto loss = [&](std::size_t i) {
            const bool open = open_[i - reach_] && open_[i] && open_[i + reach_] && falls_[i] != Fall::lobes;
            const float size = sizeAt(i, profile_.lobelessDb);
            return open && size < parameters.lossThresholdDb ? -size : kv::noResult<float>;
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
    double glassPower_; ///< typical of a sample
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
