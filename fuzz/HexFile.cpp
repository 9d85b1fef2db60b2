// The input is a firmware file, which the plug-in downloads as it connects.
#include "fuzz/support/Target.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "simulator/Instrument.hpp"

#include <KvCore/Bytes.hpp>
#include <KvCore/Guard.hpp>
#include <KvCore/PluginLoader.hpp>

#include <charconv>

namespace {

std::unique_ptr<kv::CommPlugin> plugin;

// Connects once with the given file, then compares the outcome with the requests that the
// simulated device has noted.
void download(fuzz::Bytes file)
{
    const std::string path = fuzz::scratchPath("input.hex");
    fuzz::putFile(path, file);
    kv::Config config;
    config.setString("HexFile", path);
    // The plug-in is shared by all runs, so a connection from the download before has to end
    // before the new file can take effect.
    plugin->disconnect();
    plugin->configure(config);

    sim::setUp({});
    const bool connected = kv::guarded([] { plugin->connect(kv::Timeout(0)); }) == kv::status::ok;
    const auto& requests = sim::journal().vendorRequests;
    // The two must differ: a connection without any request fails the check, and so does a failed
    // connection that has already sent one.
    fuzz::expect(connected != requests.empty(), "a file is downloaded whole, or not at all");
    // The end may touch the limit. 16 bytes at 0xFFF0 end at 0x10000 and pass, but at 0xFFF1 they
    // don't.
    for (const sim::VendorRequest& request : requests)
        fuzz::expect(request.value + request.data.size() <= 0x10000, "a record stays in the address space");
}

/// Hardly any change would get past a checksum, so each line's last pair of digits is made to suit the rest.
std::string withChecksums(fuzz::Bytes file)
{
    std::string text(file.begin(), file.end());
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        const std::size_t end =
            std::min(text.find_first_not_of("0123456789ABCDEFabcdef", colon + 1), text.size());
        unsigned sum = 0;
        std::size_t at = colon + 1;
        // Stops before the last pair, which is the checksum. In ":00000001FF" the pairs before it
        // add up to 1, and -1 & 0xFF gives FF again. With an odd number of digits the loop ends
        // one past the match below, and the line stays as it is.
        for (std::uint8_t byte = 0; at + 2 < end; at += 2, sum += byte)
            std::from_chars(&text[at], &text[at + 2], byte, 16);
        if (at + 2 == end)
            text.replace(at, 2, kv::formatText("%02X", -sum & 0xFF));
    }
    return text;
}

} // namespace

void fuzz::prepare()
{
    plugin.reset(
        kv::PluginLoader::getInstance().loadPlugin<kv::CommPlugin>("UsbLink", wyx::getLibraryDirectory()));
}

void fuzz::run(Bytes input)
{
    // The unchanged input goes first, so that wrong checksums are tried as well.
    download(input);
    download(kv::bytesOf(withChecksums(input)));
}
