/*
 * Compares the library's saving and loading of a 4M record with a plain stream that moves equally
 * many bytes through the same path. saveRecord() prepares slot 0 and writes the file that gives
 * both benchmarks their size, and the loading ones their input. The file type is a template
 * argument, so each function serves the two formats.
 */
#include "bench/support/Yardsticks.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <wyx/configuration.h>
#include <wyx/files.h>
#include <wyx/settings.h>
#include <wyx/storage.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace bench;
namespace fs = std::filesystem;

/// Fills slot 0 with 4M values in each array, saves it and returns the file's path.
fs::path saveRecord(std::uint16_t fileType)
{
    require(LoadDefaultConfiguration());
    // Set after the defaults are loaded and before the storage is created; the values can only
    // follow once the record is bound to that storage.
    wyx::profile().maxRawMeasCount = points4M;
    require(CreateRawDataStorageZYR(1, 0, 1));

    wyx::ZyrMeas& record = *wyx::getZyrMeas(0);
    record.bindStorage(0);
    record.setValueCount(points4M);
    record.header.timeStepNs = 1e-4;
    // The two arrays get different noise, so neither is a copy of the other.
    std::ranges::copy(noise(points4M, 1), record.sArray().begin());
    std::ranges::copy(noise(points4M, 2), record.pArray().begin());
    record.markLoaded();

    fs::path path = fs::temp_directory_path() / "record.bin";
    ZYR_SetBinFileType(fileType);
    require(ZYR_SaveBinaryFile(path.c_str(), 0));
    return path;
}

template <std::uint16_t fileType>
void save(Run& run)
{
    const fs::path path = saveRecord(fileType);
    // The round brackets matter: as many bytes as the file has, each with the value 1.
    const std::vector<char> bytes(fs::file_size(path), 1);
    // Both write a new file: replacing one makes some file systems wait for the disk.
    const auto timedAfresh = [&](auto write) {
        // The removal stays outside the measured time.
        fs::remove(path);
        return timed(write);
    };
    const auto writePlainly = [&] {
        // A stream is false after a failure, and require() passes on zero, hence the negation. The
        // temporary stream is closed at the end of the statement, so closing counts towards the
        // time.
        require(!std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes)));
    };
    run.compare({"plain write", [&] { return timedAfresh(writePlainly); }},
                [&] { return timedAfresh([&] { require(ZYR_SaveBinaryFile(path.c_str(), 0)); }); });
}

template <std::uint16_t fileType>
void load(Run& run)
{
    const fs::path path = saveRecord(fileType);
    // Allocated once beforehand, so the plain read is not charged for it.
    std::vector<char> bytes(fs::file_size(path));
    const auto readPlainly = [&] {
        require(!std::ifstream(path, std::ios::binary).read(bytes.data(), std::ssize(bytes)));
    };
    // The file already exists here, so nothing has to be removed between rounds and the library
    // call can be passed as it is.
    run.compare({"plain read", [&] { return timed(readPlainly); }},
                [&] { require(ZYR_LoadBinaryData(path.c_str(), 0)); });
}

// Saving and loading may take up to twice as long as the plain transfer.
constexpr Target target{.atMost = 2, .rounds = 15};

const Figure saveData{"save/data/4M", target, save<WYX_FILE_TYPE_DATA>};
const Figure loadData{"load/data/4M", target, load<WYX_FILE_TYPE_DATA>};
const Figure saveZyr2{"save/ZYR2/4M", target, save<WYX_FILE_TYPE_ZYR2>};
const Figure loadZyr2{"load/ZYR2/4M", target, load<WYX_FILE_TYPE_ZYR2>};

} // namespace
