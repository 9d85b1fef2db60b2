/*
 * Collects scans of one reflector at changing polarisations and fits the gains of P and S to them.
 * Each place in the spectrum starts with the first scan as both extremes, and add() replaces these
 * until S against P varies enough there. Once isComplete() holds, fitGains() fits a line at each
 * point, and levelledMeanRatio() a single line to the powers summed along the sweep, both from the
 * same kept scans.
 */
#include "instrument/measurement/calibration/PolarisationSearch.hpp"

#include <kvmath/array.hpp>
#include <kvmath/fit.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wyx {

void settleEnds(std::span<float> curve)
{
    kvmath::replaceEndPoints(curve.data(), static_cast<std::uint32_t>(curve.size()), ringingPoints);
}

void settleEnds(ChannelSpectra& gains)
{
    settleEnds(gains.s);
    settleEnds(gains.p);
}

float PolarisationSearch::Extremes::ratioOf(const ChannelSpectra& spectra) const
{
    return spectra.s[point] / spectra.p[point];
}

bool PolarisationSearch::Extremes::areFarApart() const
{
    // Of amplitudes: 1.5 is a factor of 2.25 in S's power against P's. The first scan alone gives
    // 1, so it never completes a place.
    constexpr float sufficientSpread = 1.5F;
    return ratioOf(most) / ratioOf(least) > sufficientSpread;
}

PolarisationSearch::PolarisationSearch(const ChannelSpectra& first)
{
    const std::size_t size = first.p.size();
    // 100 points give the places 25, 20 and 80. With fewer than 5, size - size / 5 would be size
    // itself, one past the end.
    for (const std::size_t point : {size / 4, size / 5, size - size / 5})
        places_.push_back({point, first, first});
}

void PolarisationSearch::add(const ChannelSpectra& spectra)
{
    // A scan counts once at most as each extreme, so that the fit gets different polarisations.
    bool takenAsMost = false;
    bool takenAsLeast = false;
    for (Extremes& place : places_) {
        // A place that has its spread keeps its scans, even if a later one is more extreme.
        if (place.areFarApart())
            continue;
        const float ratio = place.ratioOf(spectra);
        if (!takenAsMost && ratio > place.ratioOf(place.most)) {
            place.most = spectra;
            takenAsMost = true;
        } else if (!takenAsLeast && ratio < place.ratioOf(place.least)) {
            place.least = spectra;
            takenAsLeast = true;
        }
    }
}

bool PolarisationSearch::isComplete() const
{
    return std::ranges::all_of(places_, &Extremes::areFarApart);
}

double PolarisationSearch::levelledMeanRatio() const
{
    std::vector<double> pPowers;
    std::vector<double> sPowers;
    for (const Extremes& place : places_) {
        for (const ChannelSpectra* scan : {&place.least, &place.most}) {
            double p = 0;
            double s = 0;
            for (std::size_t k = ringingPoints; k + ringingPoints < scan->p.size(); ++k) {
                p += double{scan->p[k]} * scan->p[k];
                s += double{scan->s[k]} * scan->s[k];
            }
            pPowers.push_back(p / scan->powerShare);
            sPowers.push_back(s / scan->powerShare);
        }
    }
    double intercept = 0;
    double slope = 0;
    linearFitXY(pPowers.data(), sPowers.data(), static_cast<std::uint32_t>(pPowers.size()), &intercept,
                &slope);
    // The line is s = 1 / gS² - (gP² / gS²) p, so its slope is the ratio of the power gains,
    // negated.
    return std::abs(slope);
}

ChannelSpectra PolarisationSearch::fitGains() const
{
    ChannelSpectra gains;
    std::vector<float> pPowers;
    std::vector<float> sPowers;
    for (std::size_t k = 0; k < places_.front().least.p.size(); ++k) {
        pPowers.clear();
        sPowers.clear();
        for (const Extremes& place : places_) {
            for (const ChannelSpectra* scan : {&place.least, &place.most}) {
                pPowers.push_back(scan->p[k] * scan->p[k]);
                sPowers.push_back(scan->s[k] * scan->s[k]);
            }
        }
        float intercept = 0;
        float slope = 0;
        linearFitXY_32(pPowers.data(), sPowers.data(), static_cast<std::uint32_t>(pPowers.size()), &intercept,
                       &slope);
        const float pOverS = std::abs(slope);
        // The slope gives only the ratio of the gains; the first kept scan, anchor(), sets their
        // level. With pOverS = 2 and powers p = 1 and s = 2, S's power gain is 1 / 4 and P's 2 /
        // 4, and 0.5 * 1 + 0.25 * 2 is 1.
        const float sPowerGain = 1 / (pOverS * pPowers.front() + sPowers.front());
        gains.p.push_back(std::sqrt(pOverS * sPowerGain));
        gains.s.push_back(std::sqrt(sPowerGain));
    }
    return gains;
}

} // namespace wyx
