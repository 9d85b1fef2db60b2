/*
 * Keeps the memory image of the instrument, with its settings as lines of key=value text in a
 * section of 4096 bytes. The constructor writes the factory's values under those of the setup.
 * value() and setValue() search the text anew on each call, and setValue() writes the whole
 * section back. No parsed copy exists, so bytes changed through bytes() show in the next look-up.
 */
#include "simulator/device/Eeprom.hpp"

#include "simulator/device/Converter.hpp"

#include <KvCore/Bytes.hpp>
#include <KvCore/Text.hpp>

#include <algorithm>

namespace sim {
namespace {

constexpr std::size_t sizeBytes = 0x8000;
constexpr std::uint8_t erased = 0xFF;
constexpr std::size_t textAddress = 0x4000;
constexpr std::size_t textBytes = 4096;
constexpr std::size_t decimationAddress = 0x7000;

std::string decimal(double value)
{
    return kv::formatText("%.6f", value);
}

std::map<std::string, std::string> factoryValues(const Setup& setup)
{
    const bool shortBand = setup.band == Band::nm1310;
    std::map<std::string, std::string> values{
        {"System S/N", "SIM-0001"},
        {"HW Version", "simulated"},
        {"Optics Box S/N", "SIM-OB-0001"},
        {"Laser S/N", "SIM-L-0001"},
        {"Band", shortBand ? "O" : "C"},
        {"Laser Type", std::to_string(static_cast<int>(setup.laser.type))},
        {"Low Limit (nm)", shortBand ? "1278.0" : "1530.0"},
        {"High Limit (nm)", shortBand ? "1322.0" : "1566.0"},
        {"DAQ Extend (nm)", "0.5"},
        {"Trigger Delay (ns)", decimal(setup.optics.triggerDelayNs)},
        {"Reflection Delay (ns)", decimal(setup.optics.reflectionDelayNs)},
        {"Aux Delay (ns)", decimal(setup.optics.auxDelayNs)},
        {"Spinner Delay (ns)", decimal(setup.optics.spinnerDelayNs)},
        {"Reference Diff Delay (ns)", decimal(setup.optics.referenceDelayNs)},
        {"Internal Dispersion (fs/GHz)", decimal(setup.optics.dispersionFsPerGhz)},
        {"Num Motor Steps", std::to_string(setup.motorTravelSteps)},
    };
    // The step number completes the key, so S_Gain1 and P_Gain1 are both 1500. gainOfDac() works
    // from the same table, which keeps the stored calibration in step with the simulated
    // amplifier.
    for (std::size_t step = 0; step < gainDoublingDacValues.size(); ++step)
        for (const char* prefix : {"S_Gain", "P_Gain"})
            values[kv::toText(prefix, step)] = std::to_string(gainDoublingDacValues[step]);
    // The receiver is flat, so its long-range roll-off is the constant 1.
    constexpr int longRollOffTerms = 12;
    for (int term = 1; term < longRollOffTerms; ++term)
        values[kv::toText("longAmp", term)] = "0.0";
    return values;
}

/// The part of the text between the equals sign of the key's line and that line's end; no data if it has
/// none.
std::string_view valueField(std::string_view text, std::string_view key)
{
    while (!text.empty()) {
        // A line may end with either character. Between CR and LF this finds an empty line, which
        // has no equals sign and is passed over.
        const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
        const std::size_t equals = line.find('=');
        // The first line with the key wins, and only its first equals sign divides it, so a value
        // may contain more of them. The blanks around the value stay in the field.
        if (equals != std::string_view::npos && kv::trimmed(line.substr(0, equals)) == key)
            return line.substr(equals + 1);
        // The last line may lack an end, and then one more than its length would be too much to
        // remove.
        text.remove_prefix(std::min(text.size(), line.size() + 1));
    }
    // The null data pointer tells a missing key from one with an empty value, and setValue()
    // relies on the difference.
    return {};
}

} // namespace

Eeprom::Eeprom(const Setup& setup) : bytes_(sizeBytes, erased)
{
    auto values = setup.eeprom;
    // merge() leaves keys alone that are already there, so the setup's values win over the
    // factory's.
    values.merge(factoryValues(setup));
    std::string lines;
    for (const auto& [key, value] : values)
        lines += kv::toText(key, "=", value, "\n");
    setText(lines);

    // The text section ends at 0x5000, so setText() can't overwrite these bytes at 0x7000.
    bytes_[decimationAddress] = 1;     // no decimation
    bytes_[decimationAddress + 1] = 0; // the first resolution
}

bool Eeprom::isUserArea(std::size_t address, std::size_t length)
{
    // The end may touch the size but not pass it: one byte at 0x7FFF is accepted, two are not.
    return address >= textAddress && address + length <= sizeBytes;
}

std::string Eeprom::text() const
{
    return std::string(kv::fieldText(std::span(bytes_).subspan(textAddress, textBytes)));
}

void Eeprom::setText(std::string_view text)
{
    const auto section = bytes().subspan(textAddress, textBytes);
    // Clearing first keeps the tail of a longer old text from showing behind a shorter new one.
    std::ranges::fill(section, 0);
    std::ranges::copy(kv::bytesOf(text.substr(0, textBytes)), section.begin());
}

std::string Eeprom::value(std::string_view key) const
{
    const std::string lines = text();
    return std::string(kv::trimmed(valueField(lines, key)));
}

void Eeprom::setValue(std::string_view key, std::string_view value)
{
    std::string lines = text();
    const std::string_view field = valueField(lines, key);
    // The field is a view into lines, so its distance from the start is the position to replace. A
    // new key goes on a line of its own, after a line break if the text lacks one at its end.
    if (field.data() != nullptr)
        lines.replace(static_cast<std::size_t>(field.data() - lines.data()), field.size(), value);
    else
        lines += kv::toText(lines.empty() || lines.ends_with('\n') ? "" : "\n", key, "=", value, "\n");
    setText(lines);
}

} // namespace sim
