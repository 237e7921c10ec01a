#include "document/csv/GlyphCsvFile.h"

#include "document/csv/CsvFile.h"
#include "platform/TextHelpers.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// The width word as code page 932 writes it and as a UTF-8 editor saves it.
constexpr std::string_view kWidthWordCp932 = "\x95\xb6\x8e\x9a\x95\x9d";
constexpr std::string_view kWidthWordUtf8 = "\xe6\x96\x87\xe5\xad\x97\xe5\xb9\x85";
constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";
// 文字幅= and "種別","X","Y" in code page 932.
constexpr char kWidthLineFormat[] = "\x95\xb6\x8e\x9a\x95\x9d=%d\r\n";
constexpr std::string_view kHeaderLine = "\"\x8e\xed\x95\xca\",\"X\",\"Y\"\r\n";

enum CsvKind { KIND_CONTOUR_START = 1, KIND_ON_CURVE = 2, KIND_OFF_CURVE = 3 };

// Reads a decimal integer at text[pos] as the C library's %d does (blanks, then a sign and
// digits), but saturating instead of overflowing. False, with pos left, when none is there.
bool ReadInteger(std::string_view text, size_t &pos, int64_t &value)
{
    size_t i = pos;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    int64_t magnitude = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), INT64_C(1) << 40);
    value = negative ? -magnitude : magnitude;
    pos = i;
    return true;
}

// "kind,x,y" into the three values, as far as the line supplies them.
void ReadDataLine(std::string_view line, int64_t (&values)[3])
{
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= line.size() || line[pos] != ',')
                return;
            ++pos;
        }
        if (!ReadInteger(line, pos, values[i]))
            return;
    }
}

bool FitsInt16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Ends the contour being built: its last point closes it when it has three points or
// more; a contour of one or two points is removed.
void CloseContour(std::vector<COutlinePoint> &points)
{
    size_t first = points.size();
    while (first > 0 && !points[first - 1].IsFirst())
        --first;
    first = first > 0 ? first - 1 : 0;
    if (points.size() - first >= 3)
        points.back().flags |= PT_LAST;
    else
        points.resize(first);
}

} // namespace

CGlyphCSVFile::ReadResult CGlyphCSVFile::ReadOutline(std::vector<COutlinePoint> &points, int &width)
{
    std::vector<std::string> lines = ReadTextLines(m_file);
    if (!lines.empty() && lines[0].starts_with(kUtf8Bom))
        lines[0].erase(0, kUtf8Bom.size());
    for (std::string &line : lines)
        line = RemoveSpaces(line);
    size_t n = 0;
    if (n == lines.size())
        return ReadResult::NoPoints;
    if (lines[n].starts_with(kWidthWordCp932) || lines[n].starts_with(kWidthWordUtf8)) {
        const std::string_view line = lines[n];
        const size_t equals = line.find('=');
        size_t pos = equals == std::string_view::npos ? line.size() : equals + 1;
        int64_t value = -1;
        if (ReadInteger(line, pos, value) && value >= 0) {
            if (value > UINT16_MAX) {
                m_nBadLine = int(n + 1);
                return ReadResult::OutOfRange;
            }
            width = int(value);
        }
        if (++n == lines.size())
            return ReadResult::Read;
    }
    if (lines[n].empty() || !std::isdigit(static_cast<unsigned char>(lines[n][0]))) {
        if (++n == lines.size())
            return ReadResult::NoPoints;
    }

    // Kind, x and y carry over from line to line: a short line repeats what it lacks.
    int64_t values[3] = {0, 0, 0};
    bool added = false;
    for (; n < lines.size(); ++n) {
        ReadDataLine(lines[n], values);
        if (!FitsInt16(values[1]) || !FitsInt16(values[2])) {
            m_nBadLine = int(n + 1);
            return ReadResult::OutOfRange;
        }
        COutlinePoint point{int16_t(values[1]), int16_t(values[2]), 0};
        if (!added && (points.empty() || points.back().IsLast())) {
            point.flags = PT_FIRST | PT_ONCURVE;
        } else if (values[0] == KIND_CONTOUR_START) {
            CloseContour(points);
            point.flags = PT_FIRST | PT_ONCURVE;
        } else if (values[0] == KIND_ON_CURVE) {
            point.flags = PT_ONCURVE;
        }
        points.push_back(point);
        added = true;
    }
    CloseContour(points);
    return ReadResult::Read;
}

void CGlyphCSVFile::WriteOutline(const std::vector<COutlinePoint> &points, int width)
{
    std::string text;
    char line[64];
    if (width >= 0) {
        std::snprintf(line, sizeof line, kWidthLineFormat, width);
        text += line;
    }
    text += kHeaderLine;
    for (const COutlinePoint &p : points) {
        const int kind = p.IsFirst() ? KIND_CONTOUR_START : p.IsOnCurve() ? KIND_ON_CURVE : KIND_OFF_CURVE;
        std::snprintf(line, sizeof line, "%d,%d,%d\r\n", kind, p.x, p.y);
        text += line;
    }
    m_file.Write(text.data(), text.size());
}
