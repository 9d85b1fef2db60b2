#include "instrument/control/hardware/Connection.hpp"

#include "instrument/LogModules.hpp"

#include <KvCore/PluginLoader.hpp>
#include <KvCore/ScopeExit.hpp>
#include <KvCore/platform/Paths.hpp>

#include <memory>
#include <utility>

namespace wyx {
namespace {

constexpr const char* pluginName = "UsbLink";

std::unique_ptr<kv::CommPlugin> connectPlugin()
{
    std::unique_ptr<kv::CommPlugin> plugin(
        kv::PluginLoader::getInstance().loadPlugin<kv::CommPlugin>(pluginName, getLibraryDirectory()));
    plugin->configure(kv::Config{});
    plugin->connect(kv::Timeout(0));
    return plugin;
}

struct Connection {
    std::unique_ptr<kv::CommPlugin> plugin = connectPlugin();
    CypressFirmware firmware{plugin.get()};
};

// Not destroyed at unload, when the laser's clean-up still needs it.
Connection* connection = nullptr;

void connect()
{
    // An earlier connection stands aside for the attempt, so that the bus is searched afresh.
    kv::ScopeExit resumeEarlier([] {
        if (connection != nullptr)
            connection->plugin->connect(kv::Timeout(0));
    });
    if (connection != nullptr)
        connection->plugin->disconnect();

    auto fresh = std::make_unique<Connection>();
    fresh->firmware.setDebugging(false);
    resumeEarlier.dismiss();
    delete std::exchange(connection, fresh.release());
}

} // namespace

CypressFirmware& CypressFW()
{
    if (connection == nullptr)
        kv::fail(modules::hwApi, kv::status::internalError, "Cypress firmware is not initialized");
    return connection->firmware;
}

void requireConnection()
{
    CypressFW();
}

std::string getLibraryDirectory()
{
    // The address of code: a zeroed variable may lie in pages that no file backs.
    return kv::platform::moduleDirectory(reinterpret_cast<const void*>(&getLibraryDirectory));
}

} // namespace wyx

extern "C" int initCypress()
{
    return kv::guarded(wyx::connect);
}
