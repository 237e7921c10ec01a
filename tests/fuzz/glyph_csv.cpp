#include "document/csv/CsvFile.h"
#include "document/csv/GlyphCsvFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Glyph CSV files and tool.csv come from other programs and from hand edits: reading must
// stay inside the text, and every outline it gives is one the editor can hold (closed
// contours of three points or more, each opened by an on-curve first point), written back
// and read again unchanged.
namespace {

void CheckOutline(const std::vector<COutlinePoint> &points)
{
    size_t first = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if ((i == first) != points[i].IsFirst() || (points[i].IsFirst() && !points[i].IsOnCurve()))
            __builtin_trap();
        if (points[i].IsLast()) {
            if (i - first + 1 < 3)
                __builtin_trap();
            first = i + 1;
        }
    }
    if (first != points.size())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CMemFile file(std::vector<uint8_t>(data, data + size));
    std::vector<CCSVRow> rows;
    CCSVFile(file).ReadAll(rows);
    for (const CCSVRow &row : rows)
        for (const std::string &field : row)
            if (field.find_first_of(",\n") != std::string::npos)
                __builtin_trap();

    std::vector<COutlinePoint> points;
    int width = -1;
    if (CGlyphCSVFile(file).ReadOutline(points, width) != CGlyphCSVFile::ReadResult::Read)
        return 0;
    CheckOutline(points);
    if (width < -1 || width > 65535)
        __builtin_trap();

    if (points.empty())
        return 0;   // a file of a width alone: written back it has no data line to read
    CMemFile written;
    CGlyphCSVFile(written).WriteOutline(points, width);
    std::vector<COutlinePoint> again;
    int widthAgain = -1;
    if (CGlyphCSVFile(written).ReadOutline(again, widthAgain) != CGlyphCSVFile::ReadResult::Read || again != points ||
        widthAgain != width)
        __builtin_trap();
    return 0;
}
