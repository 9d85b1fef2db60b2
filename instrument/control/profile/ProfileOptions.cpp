/*
 * Turns a configuration text into options and the options into the fields of a record, both driven
 * by one table of keys, defaults and member pointers. parseProfileOptions expands the table into
 * the list that the parser needs; copyNumbers walks the same table to convert the parsed values.
 * Both go through forEachOption, so each key that is read has been registered with a default.
 * Values without a field, such as serial numbers, remain in the options alone. Neither function
 * touches currentOptions, so the caller has to store the parsed options there.
 */
#include "instrument/control/profile/ProfileOptions.hpp"

#include "instrument/LogModules.hpp"

#include <deque>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

namespace wyx {
namespace {

using Record = ProfileRecord;

// A pointer to a member that is an array. The length is part of the type, so a field with a new
// length needs its own alternative in Field.
template <std::size_t count>
using Floats = std::array<float, count> Record::*;

/// The value stays a text among the options.
struct NoField {};

/// An array stands for a family of options, whose keys end in the index.
using Field = std::variant<NoField, float Record::*, std::uint8_t Record::*, std::uint16_t Record::*,
                           Floats<3>, Floats<4>, Floats<7>, Floats<12>, decltype(&Record::sGainDacs)>;

// A row without a field stays a text. For an array, the default and the flag apply to each
// element. The views point to string literals, so they stay valid.
struct Row {
    std::string_view key;
    std::string_view defaultText;
    Field field = NoField{};
    bool flag = false;
};

// A text is written in this order.
constexpr auto profileOptions = std::to_array<Row>({
    {option::systemSerialNumber, "0"},
    {option::triggerDelay, "400.0", &Record::actualTriggerDelayNs, true},
    {"Spinner Delay (ns)", "8.0", &Record::spinnerDelayNs},
    {"Reflection Delay (ns)", "22.0000", &Record::baseReflectionDelayNs},
    {"Transmission Delay (ns)", "15.0000", &Record::transmissionDelayNs},
    {"Aux Delay (ns)", "0.0000", &Record::auxDelayNs},
    {"InternalCal Delay (ns)", "0.0000", &Record::internalCalDelayNs},
    {"Reference Diff Delay (ns)", "200.0000", &Record::referenceDiffDelayNs},
    {"Aux Time Slice Width (ns)", "30.0000", &Record::auxTimeSliceWidthNs},
    {"LM_Chan_Gain", "0.0000", &Record::lmChannelGain},
    {"P_Chan_Gain", "0.0000", &Record::pChannelGain},
    {"S_Chan_Gain", "0.0000", &Record::sChannelGain},
    {"TRIG_Chan_Gain", "0.0000", &Record::triggerChannelGain},
    {"SPIN_Chan_Gain", "0.0000", &Record::spinChannelGain},
    {"Laser Type", "1", &Record::laserType},
    {"Laser Power (mW)", "8.0", &Record::laserPowerMw, true},
    {"Laser Accel Range (nm)", "1.0", &Record::normalAccelRangeNm},
    {"Fast Scan Laser Accel Range (nm)", "9.0", &Record::fastAccelRangeNm},
    {"Laser Sweep Rate (nm/sec)", "10.0", &Record::defaultSweepRateNmPerS},
    {"Ext Length Sweep Rate (nm/sec)", "10.0", &Record::extendedSweepRateNmPerS, true},
    {"Laser Slope Coeff (V/nm)", "-0.170", &Record::laserSlopeVPerNm},
    {"Laser Intercept Coeff (V)", "270.0", &Record::laserInterceptV},
    {"Internal Dispersion (fs/GHz)", "0.0", &Record::internalDispersionFsPerGhz},
    {"Num Motor Steps", "7000", &Record::motorSteps, true},
    {"NumSrcPorts", "1", &Record::sourcePorts},
    {"NumDetPorts", "1", &Record::detectorPorts},
    {"First Port", "1", &Record::firstPort},
    {"DAQ Extend (nm)", "2.0", &Record::daqExtensionNm},
    {"DAC Extend (nm)", "2.0"},
    {"Low Limit Fast (nm)", "0.0", &Record::fastStartNm},
    {"Low Limit (nm)", "1523.0", &Record::startNm, true},
    {"High Limit (nm)", "1607.0", &Record::endNm, true},
    {"ZYR Long Range Only", "0", &Record::longRangeOnly},
    {option::systemType, ""},
    {"StartDirection", "0", &Record::motorStartDirection},
    {"Pos1", "120", &Record::motorStartPos1},
    {"Pos2", "120", &Record::motorStartPos2},
    {"sfCoeff", "0.0", &Record::amplitudeScaleFactors},
    {"PsfCoeff", "0.0", &Record::phaseScaleFactors},
    {"sAmp", "0.0", &Record::sAmplitude},
    {"pAmp", "0.0", &Record::pAmplitude},
    {"sPhase", "0.0", &Record::sPhase},
    {"pPhase", "0.0", &Record::pPhase},
    {"Max Extended Length Range (m)", "2200.0", &Record::maxExtendedLengthM},
    {"Internal Display Length (m)", "1.0", &Record::internalDisplayLengthM},
    {"Min WL Range (nm)", "1.0", &Record::minRangeNm},
    {"StdAmp", "0.0", &Record::standardRolloff},
    {"Amp", "0.0", &Record::decimatedRolloff},
    {"longAmp", "1.0", &Record::longRangeRolloff},
    {"S_Gain", "1.0", &Record::sGainDacs},
    {"P_Gain", "1.0", &Record::pGainDacs},
    {option::hardwareVersion, "xxxxxxxxxxxxx"},
    {option::opticsBoxSerialNumber, "xxxxxxxxxxxxx"},
    {option::laserSerialNumber, "xxxxxxxxxxx"},
    {option::band, "xxxxxxxxxxx"},
});

/// Calls action(key, value) for each option of a row, with its place in the record.
template <class Action>
void forEachOption(const Row& row, Record& record, const Action& action)
{
    // The action gets a reference to the field, or the NoField tag itself, so it must accept both.
    const auto visitField = [&]<class Member>(Member member) {
        // Without this branch the last one would apply a NoField to the record, which doesn't
        // compile.
        if constexpr (std::is_same_v<Member, NoField>) {
            action(std::string(row.key), member);
        } else if constexpr (requires { (record.*member).size(); }) {
            // "sfCoeff" belongs to an array of three and so gives the keys sfCoeff0, sfCoeff1 and
            // sfCoeff2.
            for (std::size_t i = 0; i < (record.*member).size(); ++i)
                action(std::string(row.key) + std::to_string(i), (record.*member)[i]);
        } else {
            action(std::string(row.key), record.*member);
        }
    };
    std::visit(visitField, row.field);
}

// Lets copyNumbers treat all rows alike: a row without a field copies nothing.
void read(const kv::Config&, const std::string&, NoField) {}

void read(const kv::Config& options, const std::string& key, float& field)
{
    field = options.getFLOAT32(key);
}

// Serves the 8-bit and 16-bit fields. The value is read as an int first, so that one too large for
// the field can still be recognised.
template <std::unsigned_integral Whole>
void read(const kv::Config& options, const std::string& key, Whole& field)
{
    const int value = options.getInt(key);
    // For "Laser Type", an 8-bit field, 300 is refused here; the cast alone would turn it into 44.
    // A negative value is refused too.
    if (!std::in_range<Whole>(value))
        kv::fail({modules::profile, "ParseConfiguration"}, kv::status::internalError, "The value ", value,
                 " of the setting \"", key, "\" is not between 0 and ", std::numeric_limits<Whole>::max(),
                 ".");
    field = static_cast<Whole>(value);
}

} // namespace

kv::Config parseProfileOptions(std::string_view text)
{
    std::deque<std::string> keys; // the table only views its keys, and a deque never moves them
    std::vector<kv::ConfigOption> table;
    // Only lends its array lengths to forEachOption; its values are never looked at.
    Record shape;
    for (const Row& row : profileOptions)
        forEachOption(row, shape, [&](const std::string& key, const auto&) {
            // The key is a temporary of forEachOption, so a copy goes into the deque before the
            // table takes a view of it.
            table.push_back({keys.emplace_back(key), row.defaultText, row.flag});
        });

    kv::Config options;
    // Must run while the keys are alive, because the table points into them.
    options.parseOpts(table, text);
    return options;
}

// Fills just the fields of the table. Derived ones, such as rangeNm, reflectionDelayNs and
// sizingTriggerDelayNs, keep their values, and the trigger delay is written without moving the
// gas-cell lines.
void copyNumbers(const kv::Config& options, ProfileRecord& record)
{
    // Rows are copied in table order, so after a throw the earlier fields are new and the later
    // ones old. A caller that must keep a record whole can fill a copy first.
    for (const Row& row : profileOptions)
        forEachOption(row, record, [&](const std::string& key, auto& field) { read(options, key, field); });
}

kv::Config& currentOptions()
{
    // Built at the first call. Every caller gets the same object, so an update through the
    // reference is seen by all.
    static kv::Config options;
    return options;
}

} // namespace wyx
