/*
 * Checks how the text of a copy list becomes codes and form flags, from a single row up to a whole
 * file. Rows and header lines are first given straight to their parsers. Whole texts then go
 * through the reader over a file in memory, which adds line splitting, header detection and the
 * result for empty input. A file that throws on reading covers the error path.
 */
#include "document/batch/CopyListFile.h"

#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Demands silence from the host even where reading is expected to fail: an empty file gives false
// without a message, unlike a read error.
CCopyList Read(std::string_view text, bool expected = true)
{
    CMemFile file(std::vector<uint8_t>(text.begin(), text.end()));
    CRecordingHost host;
    CCopyList list;
    EXPECT_EQ(CCopyListFile(file).ReadCodeList(host, list), expected) << text;
    EXPECT_TRUE(host.messages.empty());
    return list;
}

TEST(CopyListFile, RowsAsFarAsTheyMatch)
{
    struct Case {
        const char *row;
        bool accepted;
        uint16_t source, destination;
        bool horizontal, vertical;
    };
    // Fields are taken until one fails to match, and the rest keep their defaults: the source's
    // own code and both forms. In "8143,,V" the empty field ends the match, so the V is never
    // seen. Codes keep their low 16 bits: 1E000 becomes E000, while 10000 becomes 0 and is
    // rejected like a plain 0.
    const Case cases[] = {
        {"8140,F040", true, 0x8140, 0xF040, true, true},
        {"8141", true, 0x8141, 0x8141, true, true},
        {"8142,0,H", true, 0x8142, 0x8142, true, false},
        {"8142,0,h", true, 0x8142, 0x8142, true, false},
        {"8142,F041,v", true, 0x8142, 0xF041, false, true},
        {"8142,F041,Vertical", true, 0x8142, 0xF041, false, true},
        {"8142,F041,x", true, 0x8142, 0xF041, true, true},
        {"8143,,V", true, 0x8143, 0x8143, true, true},
        {"8143;F040", true, 0x8143, 0x8143, true, true},
        {"0x8144,0XF042,H", true, 0x8144, 0xF042, true, false},
        {"1E000,F040", true, 0xE000, 0xF040, true, true},
        {"123456789ABCDEF0123456789ABCDEF1,1", true, 0xDEF1, 1, true, true},
        {"\t8145,\tF043,\tV", true, 0x8145, 0xF043, false, true},
        {"0,F040", false, 0, 0, true, true},
        {"10000,F040", false, 0, 0, true, true},
        {"G100,F040", false, 0, 0, true, true},
        {"", false, 0, 0, true, true},
        {"0x", false, 0, 0, true, true},
    };
    for (const Case &c : cases) {
        CCopyListRow row;
        EXPECT_EQ(ParseCodeListRow(c.row, row), c.accepted) << c.row;
        if (!c.accepted)
            continue;
        EXPECT_EQ(row.source, c.source) << c.row;
        EXPECT_EQ(row.destination, c.destination) << c.row;
        EXPECT_EQ(row.horizontal, c.horizontal) << c.row;
        EXPECT_EQ(row.vertical, c.vertical) << c.row;
    }
}

TEST(CopyListFile, HeadersInEitherCodePage)
{
    struct Case {
        const char *line;
        int kind;
    };
    // The kind is matched without regard to case, and text after it is ignored. An unknown kind
    // gives -1, just as an ordinary row does.
    const Case cases[] = {
        {"\x95\xb6\x8e\x9a\x83\x52\x81\x5b\x83\x68=SJIS", 1},
        {"\x95\xb6\x8e\x9a\xba\xb0\xc4\xde=jis", 2},
        {"\x95\xb6\x8e\x9a\x83\x52\x81\x5b\x83\x68=UNICODE trailing", 3},
        {"文字コード=Unicode", 3},
        {"\xef\xbb\xbf文字ｺｰﾄﾞ=sjis", 1},
        {"文字コード=EUC", -1},
        {"文字コード", -1},
        {"8140,F040", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodeListHeaderKind(c.line), c.kind) << c.line;
}

TEST(CopyListFile, FilesWithAndWithoutHeader)
{
    // Blanks go before the header is looked at; CR LF and LF mix; a later header is a row.
    CCopyList list = Read("文字コード = Unicode\r\n4E00, E000\n\n4E01,0,V\r\n文字コード=SJIS\n4E02");
    EXPECT_EQ(list.codeKind, 3);
    // The second header line adds no row, and the last row counts without a line end.
    EXPECT_EQ(list.sourceCodes, (std::vector<uint16_t>{0x4E00, 0x4E01, 0x4E02}));
    EXPECT_EQ(list.destinationCodes, (std::vector<uint16_t>{0xE000, 0x4E01, 0x4E02}));
    EXPECT_EQ(list.horizontalFlags, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(list.verticalFlags, (std::vector<uint8_t>{1, 1, 1}));

    list = Read("8140,F040\n");
    EXPECT_EQ(list.codeKind, -1);
    EXPECT_EQ(list.sourceCodes, (std::vector<uint16_t>{0x8140}));

    list = Read("文字コード=JIS\r\n");
    EXPECT_EQ(list.codeKind, 2);
    // A header alone is read successfully; refusing an empty list is left to the driver.
    EXPECT_TRUE(list.sourceCodes.empty());

    Read("", false);
}

class CFailingFile final : public CByteFile {
public:
    // The path travels in the exception, so the message can name the file.
    size_t Read(void *, size_t) override { throw CFileException(FE_GENERIC, m_path, EIO); }
    void Write(const void *, size_t) override {}
    uint64_t Seek(int64_t, SeekOrigin) override { return 0; }
    uint64_t GetPosition() const override { return 0; }
    uint64_t GetLength() const override { return 0; }
    void SetLength(uint64_t) override {}
    void Flush() override {}
    const std::string &GetFilePath() const override { return m_path; }

private:
    std::string m_path = "/lists/codes.txt";
};

TEST(CopyListFile, ReadErrorIsShownAndFails)
{
    CFailingFile file;
    CRecordingHost host;
    CCopyList list;
    EXPECT_FALSE(CCopyListFile(file).ReadCodeList(host, list));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("/lists/codes.txt"), std::string::npos);
}

}  // namespace
