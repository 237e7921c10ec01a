/*
 * Reads the text list that tells a batch copy which codes to copy, where to and in which forms.
 * ReadCodeList takes the lines, lets CodeListHeaderKind try the first as a header naming the code
 * kind, and passes the others to ParseCodeListRow, which walks a position through the line with
 * ScanHex and ScanComma. Each usable row adds one entry to all four vectors of the list.
 */
#include "document/batch/CopyListFile.h"

#include "document/ErrorBoxes.h"
#include "document/csv/CsvFile.h"
#include "platform/TextHelpers.h"

#include <array>
#include <string>
#include <utility>

namespace {

// "文字コード=" and "文字ｺｰﾄﾞ=" as code page 932 and UTF-8 write them.
constexpr std::array<std::string_view, 4> kHeaderWords = {
    "\x95\xb6\x8e\x9a\x83\x52\x81\x5b\x83\x68=",
    "\x95\xb6\x8e\x9a\xba\xb0\xc4\xde=",
    "\xe6\x96\x87\xe5\xad\x97\xe3\x82\xb3\xe3\x83\xbc\xe3\x83\x89=",
    "\xe6\x96\x87\xe5\xad\x97\xef\xbd\xba\xef\xbd\xb0\xef\xbe\x84\xef\xbe\x9e=",
};
constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";

bool StartsWithNoCase(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        // Folds ASCII letters only, independent of the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(word[i]))
            return false;
    }
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A hexadecimal field as a C scan reads one: leading white space, a sign, "0x", digits.
// Only the low 16 bits are kept, so a long number cannot overflow.
bool ScanHex(std::string_view text, size_t &at, uint16_t &value)
{
    size_t i = at;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The prefix is skipped only when a digit follows it; otherwise the 0 is read as the number
    // and the scan stops at the x.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexValue(text[i + 2]) >= 0)
        i += 2;
    if (i >= text.size() || HexValue(text[i]) < 0)
        return false;
    uint16_t result = 0;
    for (; i < text.size() && HexValue(text[i]) >= 0; ++i)
        result = uint16_t(result * 16u + unsigned(HexValue(text[i])));
    // A minus sign wraps within 16 bits, so "-1" gives 0xFFFF, and "12345" keeps 0x2345.
    value = negative ? uint16_t(0u - result) : result;
    at = i;
    return true;
}

bool ScanComma(std::string_view text, size_t &at)
{
    if (at >= text.size() || text[at] != ',')
        return false;
    ++at;
    return true;
}

}  // namespace

int CodeListHeaderKind(std::string_view line)
{
    // A UTF-8 byte order mark would otherwise hide the header word.
    if (line.starts_with(kUtf8Bom))
        line.remove_prefix(kUtf8Bom.size());
    static constexpr std::pair<std::string_view, int> kinds[] = {{"SJIS", 1}, {"JIS", 2}, {"Unicode", 3}};
    for (const auto &[name, kind] : kinds)
        for (std::string_view word : kHeaderWords)
            if (line.starts_with(word) && StartsWithNoCase(line.substr(word.size()), name))
                return kind;
    return -1;
}

bool ParseCodeListRow(std::string_view line, CCopyListRow &row)
{
    row = CCopyListRow();
    size_t at = 0;
    // Code 0 cannot be a source, so such a row is refused like one without a number.
    if (!ScanHex(line, at, row.source) || row.source == 0)
        return false;
    row.destination = row.source;
    uint16_t destination = 0;
    if (!ScanComma(line, at) || !ScanHex(line, at, destination))
        return true;
    // A destination of 0 means the source's own code, so "8140,0,V" copies 8140 onto itself in its
    // vertical form only. With an empty field, as in "8140,,V", parsing ends before the flag and
    // both forms are copied.
    if (destination != 0)
        row.destination = destination;
    if (!ScanComma(line, at))
        return true;
    while (at < line.size() && IsSpace(line[at]))
        ++at;
    if (at >= line.size())
        return true;
    const char flag = line[at];
    if (flag == 'H' || flag == 'h')
        row.vertical = false;
    else if (flag == 'V' || flag == 'v')
        row.horizontal = false;
    return true;
}

bool CCopyListFile::ReadCodeList(IDocumentHost &host, CCopyList &list)
{
    std::vector<std::string> lines;
    try {
        lines = ReadTextLines(m_file);
    } catch (const CFileException &error) {
        ReportFileReadError(host, error);
        return false;
    }
    // Returns without a message; PrepareList tells an empty file from a read error by its length.
    if (lines.empty())
        return false;
    size_t first = 0;
    const std::string header = RemoveSpaces(lines[0]);
    list.codeKind = CodeListHeaderKind(header);
    // The header is optional; without one, the first line is parsed as a row.
    if (list.codeKind != -1)
        first = 1;
    for (size_t n = first; n < lines.size(); ++n) {
        CCopyListRow row;
        // Lines that do not start with a nonzero code, such as blank ones, are passed over without
        // ending the read.
        if (!ParseCodeListRow(RemoveSpaces(lines[n]), row))
            continue;
        list.sourceCodes.push_back(row.source);
        list.destinationCodes.push_back(row.destination);
        list.horizontalFlags.push_back(row.horizontal);
        list.verticalFlags.push_back(row.vertical);
    }
    return true;
}
