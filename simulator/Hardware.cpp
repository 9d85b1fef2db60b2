#include "simulator/Hardware.hpp"

#include <KvCore/Immortal.hpp>

#include <optional>

namespace sim {
namespace {

struct Bench {
    Bench()
    {
        kv::Timer::setClock(&clock);
        hardware.emplace(Setup{});
    }

    kv::VirtualClock clock;
    std::optional<Hardware> hardware;
};

// Immortal, because the host may still talk to its laser while it is being unloaded.
kv::Immortal<Bench> bench;

} // namespace

Hardware& hardware()
{
    return *bench->hardware;
}

void replaceHardware(Setup setup)
{
    bench->hardware.emplace(std::move(setup));
}

} // namespace sim
