/*
 * Writes calibrations to files, one path for each type, and reads them back. A file holds the
 * version, the range record, the number of points and then the P and S curves as doubles. Reader
 * takes these pieces strictly in sequence, so its methods must be called in that order, with
 * curve() called twice. loadZYRcalData checks what it read and activates it, while
 * loadZYRcalDataToLV only hands the contents to the caller.
 */
#include "instrument/measurement/calibration/CalibrationFile.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/calibration/FileNames.hpp"
#include "instrument/measurement/files/FileAccess.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/calibration.h>

#include <array>

namespace wyx {
namespace {

using kv::platform::InputFile;
using kv::platform::WriteResult;

// A whole number is exact as a float, so the reader can compare versions with !=.
constexpr float currentVersion = 3.0F;
/// From the start wavelength to the six values.
constexpr std::size_t recordBytes = 93;
/// A scan interpolates between two points.
constexpr std::uint32_t shortestCurve = 2;

// The order and widths are the file format, and Reader::record must match them. One length is
// written for both curves, so the S curve must have as many points as the P curve. With n points
// the file takes 4 + 93 + 4 + 16n bytes.
kv::ByteWriter headerOf(const Calibration& calibration)
{
    const CalRange& record = calibration.record;
    kv::ByteWriter header;
    header.put<float>(currentVersion);
    header.put<double>(record.startNm);
    header.put<double>(record.endNm);
    header.put<std::uint32_t>(record.pointCount);
    header.put<double>(record.vectorLengthNs);
    header.put<std::uint8_t>(record.type);
    putSystemTime(header, record.time);
    for (const float value : record.fileValues)
        header.put<double>(value);
    header.put<std::uint32_t>(static_cast<std::uint32_t>(calibration.pCurve.size()));
    return header;
}

/// Hands out the pieces of a file in their order, without judging them.
class Reader {
public:
    Reader(const kv::Origin& origin, std::string path)
        : origin_(origin), path_(std::move(path)), file_(open(origin_, path_))
    {
    }

    float version() { return kv::load<float>(take<sizeof(float)>()); }

    CalRange record()
    {
        // The whole block is read before any field is taken from it, so a file that ends early
        // fails here and yields no half-filled record.
        const auto bytes = take<recordBytes>();
        kv::ByteReader fields(bytes);
        // The file holds these floats as doubles, so narrowing them gives back the values that
        // were saved.
        const auto narrowed = [&] { return static_cast<float>(fields.get<double>()); };
        CalRange record;
        record.startNm = narrowed();
        record.endNm = narrowed();
        record.pointCount = fields.get<std::uint32_t>();
        record.vectorLengthNs = narrowed();
        record.type = fields.get<std::uint8_t>();
        record.time = getSystemTime(fields);
        std::ranges::generate(record.fileValues, narrowed);
        return record;
    }

    std::uint32_t curveLength() { return kv::load<std::uint32_t>(take<sizeof(std::uint32_t)>()); }

    std::vector<float> curve(std::uint32_t length)
    {
        // Checked before the vector is allocated, so that a damaged length can't ask for a huge
        // one. With 800 bytes left, up to 100 points pass. For the second curve the check counts
        // only what the first has left.
        require(length <= file_.remaining() / sizeof(double));
        std::vector<float> gains(length);
        require(readFromDoubles(file_, gains));
        return gains;
    }

private:
    // Static, because the constructor calls it while the object is still being built.
    static InputFile open(const kv::Origin& origin, const std::string& path)
    {
        auto file = InputFile::open(path);
        if (!file)
            failOnFile(origin, "Failed to open file ", path, "Calibration file not found.");
        return std::move(*file);
    }

    template <std::size_t count>
    std::array<std::uint8_t, count> take()
    {
        std::array<std::uint8_t, count> bytes{};
        require(file_.read(bytes));
        return bytes;
    }

    void require(bool read) const
    {
        if (!read)
            failOnFile(origin_, "Failed to read from file ", path_,
                       "An error occurred while binary data was being read from a file.");
    }

    // The file must stay declared after the origin and the path: members are initialised in this
    // order, and opening the file uses both.
    kv::Origin origin_;
    std::string path_;
    InputFile file_;
};

Calibration readForThisInstrument(const std::string& path)
{
    const kv::Origin origin{modules::calibration, "loadZYRcalData"};
    Reader file(origin, path);
    // Checked before anything else is read, since the layout that follows is known only for this
    // version.
    if (const float version = file.version(); version != currentVersion)
        failCorrupted(origin, "file version-", version, " does not match current version-", currentVersion);

    const CalRange record = file.record();
    if (!startsInBand(record))
        kv::fail(origin, kv::status::failed, "Failed to read from file ", path);

    // The length is held against the storage for the active curves before either curve is read.
    const std::uint32_t length = file.curveLength();
    if (length > calCurveCapacity())
        kv::fail(origin, kv::status::internalError, kv::message::outOfMemory);
    // The braces matter: they fix the evaluation from left to right, so P is read before S. As
    // arguments in parentheses the two calls could run in either order.
    Calibration calibration{record, file.curve(length), file.curve(length)};
    // A file can be read in full and still be of no use: without samples in its sweep, with fewer
    // than two points, or with a gain that is infinite or NaN.
    if (record.countSweepSamples() == 0 || length < shortestCurve || !calibration.hasFiniteCurves())
        failCorrupted(origin, "No usable calibration in file ", path);
    return calibration;
}

} // namespace

// The path follows from the record's type. Each failure throws, with a message for the step that
// failed: the folder, opening or writing.
void saveZYRcalData(const Calibration& calibration)
{
    const std::string path = calibrationPath(calibration.record.type);
    if (!createFolderOf(path))
        failOnFile(modules::calibration, "Unable to create directory ", calibrationFolder(),
                   "An error occurred during creation of a new directory.");

    const WriteResult result = kv::platform::writeFile(path, [&](kv::platform::OutputFile& file) {
        file.write(headerOf(calibration).bytes());
        writeAsDoubles(file, calibration.pCurve);
        writeAsDoubles(file, calibration.sCurve);
    });
    if (result == WriteResult::cannotOpen)
        failOnFile(modules::calibration, "Unable to open file ", path, fileText::cannotOpenForWriting);
    if (result == WriteResult::cannotWrite)
        failOnFile(modules::calibration, "Failed writing to file ", path, fileText::cannotWrite);
}

} // namespace wyx

using namespace wyx;

// The file is read and checked completely before activate is called, so a bad file leaves the
// active calibration as it was.
extern "C" int loadZYRcalData(uint8_t type, uint8_t* loaded)
{
    const int status = kv::guarded([&] { activate(readForThisInstrument(calibrationPath(type))); });
    *loaded = status == kv::status::ok;
    return status;
}

// The type is both input, which selects the file, and output, as the record states it. Both curve
// arrays must have room for all points in the file, and the path for WYX_CAL_LIST_BYTES. The
// version is handed out and not compared. After a failure the curve length is 0.
extern "C" int loadZYRcalDataToLV(uint8_t* type, float* startNm, float* endNm, float* version,
                                  float* vectorLengthNs, uint32_t* curveLength, uint32_t* pointCount,
                                  float* pCurve, float* sCurve, char* path)
{
    *curveLength = 0;
    return kv::guarded([&] {
        const std::string filePath = calibrationPath(*type);
        // Given out before the file is opened, so the caller learns the path even when opening
        // fails.
        kv::copyText({path, WYX_CAL_LIST_BYTES}, filePath);
        Reader file({modules::calibration, "loadZYRcalDataToLV"}, filePath);
        *version = file.version();
        const CalRange record = file.record();
        const uint32_t length = file.curveLength();
        // Both curves are read before the caller's arrays are touched, so a file that ends within
        // the S curve leaves them unchanged.
        const Calibration calibration{record, file.curve(length), file.curve(length)};

        *type = record.type;
        *startNm = record.startNm;
        *endNm = record.endNm;
        *vectorLengthNs = record.vectorLengthNs;
        *pointCount = record.pointCount;
        *curveLength = length;
        std::ranges::copy(calibration.pCurve, pCurve);
        std::ranges::copy(calibration.sCurve, sCurve);
    });
}
