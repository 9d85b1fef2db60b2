// Finds each feature's counterpart in a reference, and judges a trace by it.
#include "instrument/measurement/lightpath/LPTrace.hpp"

#include <cmath>
#include <span>

namespace wyx {
namespace {

constexpr std::uint32_t none = WYX_LP_NO_COUNTERPART;

struct Counterparts {
    std::uint32_t reference;
    std::uint32_t trace;
};

/// Walks along the features of one side.
class FeatureCursor {
public:
    explicit FeatureCursor(std::span<const LPFeature> features) : features_(features) {}

    [[nodiscard]] bool atEnd() const { return next_ == features_.size(); }
    std::uint32_t take() { return atEnd() ? none : next_++; }

    // A side that has run out has nothing left within the maximum length.
    [[nodiscard]] bool beginsBeyond(const LPTrace& limit) const
    {
        return atEnd() || limit.isBeyondMaxLength(features_[next_].location);
    }

    /// Whether the event after the next one is the better match for the other side's next.
    [[nodiscard]] bool hasExtraEvent(const FeatureCursor& other) const
    {
        if (next_ + 2 >= features_.size() || other.atEnd())
            return false;
        const LPFeature& wanted = other.features_[other.next_];
        const LPFeature& later = features_[next_ + 2];
        return later.type == wanted.type && std::abs(later.location - wanted.location) <
                                                std::abs(features_[next_].location - wanted.location);
    }

private:
    std::span<const LPFeature> features_;
    std::uint32_t next_ = 0;
};

/// After the first stretches, each round takes an event and the stretch behind it from one side or both.
std::vector<Counterparts> alignFeatures(const LPTrace& reference, const LPTrace& trace)
{
    FeatureCursor a(reference.generalTolerancesOnly ? std::span<const LPFeature>() : reference.features);
    FeatureCursor b(trace.features);
    std::vector<Counterparts> pairs{{a.take(), b.take()}};

    while (!(a.beginsBeyond(reference) && b.beginsBeyond(reference))) {
        if (b.hasExtraEvent(a)) {
            pairs.push_back({none, b.take()});
            pairs.push_back({none, b.take()});
        } else if (a.hasExtraEvent(b)) {
            pairs.push_back({a.take(), none});
            pairs.push_back({a.take(), none});
        } else {
            pairs.push_back({a.take(), b.take()});
            if (a.beginsBeyond(reference) && b.beginsBeyond(reference))
                break;
            pairs.push_back({a.take(), b.take()});
        }
    }
    return pairs;
}

} // namespace

void LPTrace::compareToReference(const LPTrace& reference)
{
    passed = false;
    setToleranceWindows();
    if (generalTolerancesOnly) {
        evalPassFlags();
        return;
    }

    const std::vector<Counterparts> pairs = alignFeatures(reference, *this);
    // The comparison may stop before the last stretch, but an event that hides in it has no counterpart.
    bool allMatched = !firstUnlistedEventM || reference.isBeyondMaxLength(*firstUnlistedEventM);
    for (const Counterparts pair : pairs) {
        if (pair.reference == none || pair.trace == none)
            allMatched = false;
        if (pair.trace == none)
            continue;
        FeatureWindows& windows = features[pair.trace].windows;
        if (pair.reference == none)
            windows.location = {};
        else
            windows = reference.features[pair.reference].windows;
    }
    // The stretch behind an event that begins within the maximum length may begin beyond it, and though it
    // stands for its counterpart, there is nothing of it to judge.
    evalPassFlags(pairs.size(), reference.judgedToM());
    passed = passed && allMatched;
}

} // namespace wyx

using namespace wyx;

extern "C" int LPA_CompareToReference(uint8_t referenceSlot, uint8_t traceSlot)
{
    return withLPTraces(referenceSlot, traceSlot, [](const LPTrace& reference, LPTrace& trace) {
        trace.changeReturnLossType(reference.returnLossType);
        trace.compareToReference(reference);
    });
}

extern "C" int LPA_AlignFeatures(uint8_t slotA, uint8_t slotB, uint32_t* indicesA, uint32_t* indicesB,
                                 uint32_t* count)
{
    *count = 0;
    return withLPTraces(slotA, slotB, [&](const LPTrace& a, const LPTrace& b) {
        for (const Counterparts pair : alignFeatures(a, b)) {
            indicesA[*count] = pair.reference;
            indicesB[*count] = pair.trace;
            ++*count;
        }
    });
}
