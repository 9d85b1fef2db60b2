#include "tests/support/Failures.hpp"

#include <KvCore/CommPlugin.hpp>
#include <KvCore/PluginLoader.hpp>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

template <class T>
std::unique_ptr<T> load(const char* name)
{
    return std::unique_ptr<T>(kv::PluginLoader::getInstance().loadPlugin<T>(name, PLUGIN_DIRECTORY));
}

TEST(Plugin, ItsExceptionReachesTheLoaderWithStatusAndText)
{
    const auto plugin = load<kv::Plugin>("Faulty");
    EXPECT_EQ(plugin->getVersion().toString(), "1.2.3 (2001-01-01)");
    EXPECT_TRUE(test::failsWith(kv::guarded([&] { plugin->configure({}); }), -2, "Thrown in plug-in 7"));
}

TEST(Plugin, OfAnotherTypeIsACorruptedLibrary)
{
    const test::LogCapture log;
    const std::string quotedPath = "\"" PLUGIN_DIRECTORY "/libFaulty.so\"";
    const std::string corrupted = "Corrupted library file " + quotedPath +
                                  ". Please ensure that the software has been properly installed.";

    EXPECT_TRUE(test::failsWith(kv::guarded([] { load<kv::CommPlugin>("Faulty"); }), -1, corrupted));
    EXPECT_THAT(log.texts(), ElementsAre("Could not cast Plugin from library file " + quotedPath + ".",
                                         corrupted, "Could not load plugin named \"Faulty\"."));
    EXPECT_EQ(log.records()[0].function, "PluginLoader::loadPlugin");
    EXPECT_EQ(log.records()[0].module, "Core/Software/KvCore/PluginLoader");
}

TEST(Plugin, ThatIsMissingIsNamed)
{
    const test::LogCapture log;
    EXPECT_TRUE(
        test::failsWith(kv::guarded([] { load<kv::Plugin>("Absent"); }), -1, HasSubstr("libAbsent.so")));
    EXPECT_EQ(log.texts().back(), "Could not load plugin named \"Absent\".");
}

} // namespace
