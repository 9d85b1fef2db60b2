// A plug-in that is no communication plug-in, and refuses to be configured.
#include <KvCore/Failure.hpp>
#include <KvCore/Plugin.hpp>

namespace {

class Faulty : public kv::Plugin {
    [[nodiscard]] std::string getName() const override { return "Faulty"; }
    [[nodiscard]] kv::Version getVersion() const override { return {1, 2, 3, 2001, 1, 1}; }

    void configure(const kv::Config&) override
    {
        kv::fail(kv::Module{"Faulty"}, kv::status::failed, "Thrown in plug-in ", 7);
    }
};

} // namespace

extern "C" KV_API kv::Plugin* __instantiatePlugin()
{
    return new Faulty;
}
