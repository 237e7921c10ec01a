// The font reader's fuzz seeds, made from the Debian fonts by tools/fuzz-seeds.py: each
// one opens and reads a glyph, so the fuzzer starts from fonts that reach the glyph code.
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

TEST(FuzzSeeds, EachSeedOpensAndReadsAGlyph)
{
    CTempFolder folder;
    const std::string command = "/usr/bin/python3 " KALMIO_SOURCE_DIR "/tools/fuzz-seeds.py " + folder.Path().string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream manifest(folder.Path() / "seeds.txt");
    std::string name, code;
    int seeds = 0;
    while (manifest >> name >> code) {
        SCOPED_TRACE(name);
        ++seeds;
        CRecordingHost host;
        host.memberChoices.push_back(1);
        CKalmioDoc doc(host);
        ASSERT_TRUE(doc.OnOpenDocument((folder.Path() / name).string())) << ::testing::PrintToString(host.events);
        if (code == "-")
            continue;
        const uint16_t unicode = uint16_t(std::stoul(code, nullptr, 16));
        EXPECT_TRUE(doc.HasGlyphOutline(unicode, CODE_UNICODE, false));
        doc.OpenChar(false, unicode, CODE_UNICODE, false);
        EXPECT_FALSE(doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData.m_aPoints.empty());
    }
    EXPECT_GE(seeds, 10);
}

}  // namespace
