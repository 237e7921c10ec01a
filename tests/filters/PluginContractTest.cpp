// What the host relies on of every delivered plug-in, in the order in which it calls them.

#include "FailingAllocation.h"
#include "FilterPlugin.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Plugin {
    const char *library;
    const char *name;  // the menu name, in UTF-8
};

void PrintTo(const Plugin &p, std::ostream *os) { *os << p.library; }

class PluginContract : public ::testing::TestWithParam<Plugin> {
protected:
    CFilterPlugin plugin{GetParam().library};
};

std::vector<FLT_POINT> Square(int side) {
    return Contour({{0, 0}, {0, side}, {side, side}, {side, 0}}, FLT_ON_CURVE | FLT_SELECTED);
}

TEST_P(PluginContract, IsListedUnderItsJapaneseName) {
    EXPECT_EQ(plugin.GetVersion(), 1);
    ASSERT_NE(plugin.GetName(), nullptr);
    EXPECT_EQ(cp932::ToUtf8(plugin.GetName()), std::string(GetParam().name));
}

TEST_P(PluginContract, ConvertsNothingWithoutLeavingAnOutput) {
    ASSERT_EQ(plugin.Initialize(2, 900), 1);
    EXPECT_EQ(plugin.GetLastErrorMessage(), nullptr);
    FLT_POINT sentinel{};
    FLT_POINT *out = &sentinel;
    int outCount = -1;
    FLT_POINT none{};
    EXPECT_NE(plugin.ConvertProc(1024, 880, 144, 1000, &none, 0, &out, &outCount), 0);
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(out, &sentinel);  // not written
    EXPECT_EQ(plugin.GetLastErrorMessage(), nullptr);
    plugin.Shutdown();
}

// Batch copy converts glyph after glyph in one run; each output replaces the one before.
TEST_P(PluginContract, ConvertsTwiceInARow) {
    ASSERT_EQ(plugin.Initialize(2, 900), 1);
    std::vector<FLT_POINT> small = Square(1000);
    const CFilterPlugin::Result first = plugin.Convert(small);
    std::vector<FLT_POINT> large = Outline({Square(2000), Square(1000)});
    const CFilterPlugin::Result second = plugin.Convert(large);
    plugin.Shutdown();
    ASSERT_EQ(first.status, 1);
    ASSERT_EQ(second.status, 1);
    EXPECT_EQ(plugin.GetLastErrorMessage(), nullptr);

    // The second result is the conversion of the second input alone, the same as in a run
    // of its own.
    CFilterPlugin fresh(GetParam().library);
    EXPECT_EQ(second.points, fresh.Apply(Outline({Square(2000), Square(1000)})).points);
    EXPECT_EQ(first.points, fresh.Apply(Square(1000)).points);
    EXPECT_NE(first.points, second.points);
}

TEST_P(PluginContract, ReportsAnAllocationFailureUntilTheNextRun) {
    std::vector<FLT_POINT> many;
    for (int i = 0; i < 5000; ++i) {
        const std::vector<FLT_POINT> square = Square(1000);
        many.insert(many.end(), square.begin(), square.end());
    }

    ASSERT_EQ(plugin.Initialize(2, 900), 1);
    int status;
    {
        CFailingAllocation failing(100000);  // the glyph's buffers, never the small ones
        FLT_POINT *out = nullptr;
        int outCount = -1;
        status = plugin.ConvertProc(1024, 880, 144, 1000, many.data(),
                                    static_cast<int>(many.size()), &out, &outCount);
        EXPECT_EQ(outCount, -1);
    }
    EXPECT_EQ(status, 0);
    const char *message = plugin.GetLastErrorMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(cp932::ToUtf8(message), std::string("メモリ不足です。"));
    plugin.Shutdown();

    // A new run starts without the error, and so does a conversion that succeeds.
    ASSERT_EQ(plugin.Initialize(2, 900), 1);
    EXPECT_EQ(plugin.GetLastErrorMessage(), nullptr);
    std::vector<FLT_POINT> square = Square(1000);
    EXPECT_EQ(plugin.Convert(square).status, 1);
    EXPECT_EQ(plugin.GetLastErrorMessage(), nullptr);
    plugin.Shutdown();
}

// The dynamic symbol table as `nm -D` lists it: the seven functions and nothing else, so
// that nothing of a plug-in (its copy of Qt templates, the standard library, the platform
// layer) can bind to or take the place of the host's symbols.
TEST_P(PluginContract, ExportsTheSevenFunctionsOnly) {
    const std::string command =
        "nm -D --defined-only '" + CFilterPlugin::BuiltLibrary(GetParam().library).string() + "'";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::set<std::string> symbols;
    char line[512];
    while (fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        if (!name.empty())
            symbols.insert(name + " " + type);
    }
    EXPECT_EQ(pclose(pipe.release()), 0);
    const std::set<std::string> expected = {
        "FLT_Convert T", "FLT_GetLastErrorMessage T", "FLT_GetName T", "FLT_GetVersion T",
        "FLT_Initialize T", "FLT_SetEnvironment T", "FLT_Shutdown T"};
    EXPECT_EQ(symbols, expected);
}

INSTANTIATE_TEST_SUITE_P(Delivered, PluginContract,
                         ::testing::Values(Plugin{"EDGE", "角立て"}, Plugin{"SLIM", "細字"},
                                           Plugin{"BOLD", "太字"}),
                         [](const ::testing::TestParamInfo<Plugin> &info) {
                             return std::string(info.param.library);
                         });

}  // namespace
