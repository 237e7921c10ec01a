// File names that are not UTF-8 keep their bytes through a QString.
#include "platform/PathText.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(PathText, EveryByteStringComesBackAsItWas)
{
    const std::string cases[] = {
        "/home/u/フォント.ttf",
        "/tmp/a\xff\xfe.ttf",                  // not UTF-8 at all
        "/tmp/\x83\x74\x83\x48\x83\x93\x83\x67.ttf",  // "フォント" in Shift_JIS
        "/tmp/\xc0\xaf.ttf",                   // an overlong '/'
        "/tmp/\xed\xa0\x80.ttf",               // a surrogate encoded in UTF-8
        "/tmp/\xf0\x9f\x98\x80.ttf",           // beyond the BMP
        "/tmp/cut\xe3\x81",                    // a sequence cut at the end
        "/tmp/\xf4\x90\x80\x80",               // beyond U+10FFFF
    };
    for (const std::string &bytes : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(PathFromQString(PathToQString(bytes)), bytes);
    }
    // Valid UTF-8 reads as Qt reads it, and plain text writes as UTF-8.
    EXPECT_EQ(PathToQString(cases[0]), QString::fromUtf8(cases[0].c_str()));
    EXPECT_EQ(PathToQString(cases[5]), QString::fromUtf8(cases[5].c_str()));
    EXPECT_EQ(PathFromQString(QString::fromUtf8("/a/漢字.ttf")), "/a/漢字.ttf");
}

TEST(PathText, ADroppedFileUrlKeepsItsBytes)
{
    EXPECT_EQ(PathFromQString(LocalPathOfUrl(QUrl(QStringLiteral("file:///tmp/a%FF%FE%20b.ttf")))), "/tmp/a\xff\xfe b.ttf");
    EXPECT_EQ(PathFromQString(LocalPathOfUrl(QUrl::fromLocalFile(QString::fromUtf8("/tmp/漢字.ttf")))), "/tmp/漢字.ttf");
    EXPECT_TRUE(LocalPathOfUrl(QUrl(QStringLiteral("https://example.invalid/a.ttf"))).isEmpty());
}

} // namespace
