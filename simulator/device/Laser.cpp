/*
 * Plays a tunable laser that obeys text commands and sweeps on request. answer() lets an override
 * reply first, then splits the text into a word and numbers and passes them to the command set of
 * the laser's type. adjust() and sweep() skip the text and use the same checks. What is set
 * collects in settings_, and startSweep() turns it into sweep_, whose trigger lies a little ahead
 * of the present.
 */
#include "simulator/device/Laser.hpp"

#include "simulator/optics/Units.hpp"

#include <KvCore/Text.hpp>

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr const char* done = "*";
constexpr const char* unknownCommand = "!";
constexpr const char* badArgument = "#";
constexpr const char* illegalState = "&";

constexpr double tuningReachNm = 80; // to either side of the band's centre
constexpr double overshootNm = 0.5;
constexpr double highestPowerMw = 20;
constexpr std::chrono::milliseconds runUpTime{30};

using Words = std::vector<std::string_view>;

struct Dialect {
    std::string_view identity;
    Words settings;
    Words readings; ///< besides the settings
    Words actions;  ///< without any effect that the instrument could see
};

const Dialect& dialectOf(LaserType type)
{
    // The map is never deleted, so the references handed out stay valid until the program ends.
    // The Solvane has no entry and at() would throw for it; the firmware returns before it asks
    // that laser.
    static const auto* const dialects = new std::map<LaserType, Dialect>{
        {LaserType::newFocus,
         {"New Focus 8700 (simulated)",
          {"DL", "DWL", "INT", "LAZ", "LN", "MF", "MODE", "NUM", "POW", "SMS", "SPD", "STACC", "STDEC",
           "STEP", "STOP", "STR", "SVM", "WAV"},
          {"CNT", "DONE", "OPC", "PMAX", "PMIN", "TMP", "WMAX", "WMIN", "ERR"},
          {"NEXT", "RFC", "RST", "SAVE"}}},
        {LaserType::vexa,
         {"Vexa2200 (simulated)",
          {"ETRIG", "LAZ", "POW", "SPD", "STOP", "STR", "STRIG", "WAV"},
          {"ATT", "ERR", "LCK", "OPC", "PMAX", "PMIN", "TMP", "WMAX", "WMIN"},
          {}}},
        {LaserType::tarsel, {"Tarsel (simulated)", {}, {}, {}}},
    };
    return dialects->at(type);
}

bool contains(const Words& words, std::string_view word)
{
    return std::ranges::find(words, word) != words.end();
}

/// Nothing when one of them isn't a number.
std::optional<std::vector<double>> parseArguments(std::string_view text)
{
    // Empty text gives an empty list, not a failure, so a word without arguments passes. A comma
    // at the very end adds no number: "1," gives just 1.
    std::vector<double> numbers;
    while (!text.empty()) {
        const std::string_view field = text.substr(0, text.find(','));
        const auto number = kv::parseNumber(field);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        text.remove_prefix(std::min(text.size(), field.size() + 1));
    }
    return numbers;
}

} // namespace

Laser::Laser(const Setup& setup) : setup_(setup)
{
    const double centre = centreNm(setup.band);
    // accepts() and startSweep() look up the limits, start, stop, trigger wavelength and speed
    // with at(), which throws for a missing name, so these entries must stay.
    settings_ = {{"LAZ", 0},
                 {"POW", nominalPowerMw},
                 {"PMAX", highestPowerMw},
                 {"SPD", 10},
                 {"WAV", centre},
                 {"STR", centre},
                 {"STRIG", centre},
                 {"STOP", centre + 10},
                 {"WMIN", centre - tuningReachNm},
                 {"WMAX", centre + tuningReachNm},
                 {"OPC", 1},
                 {"DONE", 1},
                 {"ATT", 1},
                 {"LCK", 1},
                 {"TMP", 25}};
}

std::string Laser::answer(std::string_view text)
{
    for (ReplyOverride& entry : overrides_) {
        // The first override with uses left and a matching start answers in the laser's place. The
        // text isn't even parsed then, so an overridden setting doesn't change.
        if (entry.times > 0 && text.starts_with(entry.prefix)) {
            --entry.times;
            return entry.reply;
        }
    }

    // Without a blank the whole text is the word. Otherwise the blank stays in front of the first
    // number.
    const std::string word(text.substr(0, text.find(' ')));
    const auto arguments = parseArguments(text.substr(word.size()));
    if (!arguments)
        return badArgument;
    return setup_.laser.type == LaserType::tarsel ? obeyTarsel(word, *arguments) : obey(word, *arguments);
}

bool Laser::adjust(const std::string& name, double value)
{
    // This compares the text of the reply, since set() returns a string. Overrides and the
    // dialect's word list play no part here.
    return set(name, value) == done;
}

bool Laser::sweep()
{
    return startSweep() == done;
}

std::string Laser::obey(const std::string& word, const Arguments& arguments)
{
    const Dialect& dialect = dialectOf(setup_.laser.type);
    // A setting needs exactly one number. A query such as "WAV?" is a different word and goes on
    // to the checks below.
    if (contains(dialect.settings, word))
        return arguments.size() == 1 ? set(word, arguments.front()) : badArgument;
    if (word == "ID?")
        return std::string(dialect.identity);
    if (word == "SCAN")
        return startSweep();
    if (word == "ABORT" && setup_.laser.type == LaserType::newFocus) {
        // Without a sweep an armed acquisition finds no trigger, but one that is already sampling
        // keeps its end time.
        sweep_.reset();
        return done;
    }
    // An unknown name falls through to the actions and ends as an unknown command.
    if (word.ends_with('?')) {
        const std::string name = word.substr(0, word.size() - 1);
        if (contains(dialect.settings, name) || contains(dialect.readings, name))
            return report(name);
    }
    return contains(dialect.actions, word) ? done : unknownCommand;
}

std::string Laser::obeyTarsel(const std::string& word, const Arguments& arguments)
{
    if (word == "*idn?")
        return std::string(dialectOf(LaserType::tarsel).identity);
    if (word == "tarsel:sweep")
        return startSweep();
    if (word == "tarsel:shutter")
        return arguments.size() == 1 ? set("LAZ", arguments.front()) : badArgument;
    if (word == "tarsel:align")
        return arguments.size() == 3 ? done : badArgument;
    if (word != "tarsel:conf")
        return unknownCommand;

    // Start and stop in GHz, and a rate in GHz/s that is negative toward longer wavelengths.
    if (arguments.size() != 3)
        return badArgument;
    const double startNm = lightSpeed / arguments[0];
    const double stopNm = lightSpeed / arguments[1];
    // Both ends are checked before anything is stored, so a refused command leaves the old sweep
    // settings whole.
    if (!accepts("STR", startNm) || !accepts("STOP", stopNm))
        return badArgument;
    settings_["STR"] = settings_["WAV"] = startNm;
    settings_["STOP"] = stopNm;
    // The sign turns because wavelength rises as frequency falls. Near 1550 nm a nanometre is
    // about 125 GHz, so -1250 GHz/s becomes about 10 nm/s. A positive rate gives a negative speed,
    // which startSweep() refuses.
    settings_["SPD"] = -arguments[2] / ghzPerNm(startNm);
    return done;
}

std::string Laser::report(const std::string& name) const
{
    if (name == "ERR" && setup_.laser.type == LaserType::vexa)
        return "0.0";
    const auto found = settings_.find(name);
    // A name that the dialect knows but nothing has set reads as 0. Ten significant digits print
    // 1550 without a fraction.
    return kv::formatText("%.10g", found != settings_.end() ? found->second : 0);
}

std::string Laser::set(const std::string& name, double value)
{
    if (!accepts(name, value))
        return badArgument;
    settings_[name] = value;
    // A laser that is off can't go on sweeping, so switching it off drops the sweep.
    if (!isOn())
        sweep_.reset();
    return done;
}

bool Laser::accepts(const std::string& name, double value) const
{
    if (name == "POW")
        return value >= 0 && value <= highestPowerMw;
    if (name == "SPD")
        return value > 0;
    // The New Focus keeps start and stop in order at every step, so the order of commands matters.
    // To move from 1550-1560 to 1570-1580 nm, the stop has to be set first, since a start of 1570
    // lies above the old stop.
    if (setup_.laser.type == LaserType::newFocus &&
        ((name == "STR" && value > settings_.at("STOP")) || (name == "STOP" && value < settings_.at("STR"))))
        return false;
    if (contains({"STR", "STOP", "STRIG", "ETRIG", "WAV"}, name))
        return value >= settings_.at("WMIN") && value <= settings_.at("WMAX");
    // Other names take any number.
    return true;
}

std::string Laser::startSweep()
{
    // The Vexa and the Solvane run up from their start wavelength and trigger at one of their own.
    const bool runsUp = setup_.laser.type == LaserType::vexa || setup_.laser.type == LaserType::solvane;
    const double startNm = settings_.at(runsUp ? "STRIG" : "STR");
    const double stopNm = settings_.at("STOP");
    // The trigger wavelength may equal the start but must lie below the stop.
    if (!isOn() || startNm < settings_.at("STR") || startNm >= stopNm || settings_.at("SPD") <= 0)
        return illegalState;
    const double errorNm = setup_.laser.wavelengthErrorNm;
    // The trigger comes 30 ms from now, so an acquisition armed within that time still catches it.
    // The wavelength error shifts both ends, and the laser runs 0.5 nm past its stop: 1550 to 1560
    // nm with an error of 0.01 becomes 1550.01 to 1560.51.
    sweep_ = {now() + runUpTime, startNm + errorNm, stopNm + errorNm + overshootNm, settings_.at("SPD")};
    return done;
}

} // namespace sim
