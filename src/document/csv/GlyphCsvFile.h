#pragma once

#include "document/ByteFile.h"
#include "document/OutlinePoint.h"

#include <vector>

// One character's outline as a glyph CSV file: an optional width line "文字幅=<advance>",
// a header line of the words "種別","X","Y", then one line "kind,x,y" per point, kind 1
// opening a contour, 2 an on-curve and 3 an off-curve point. A contour ends where the next
// one starts or the file ends. Written in code page 932 with CR LF; read with LF or CR LF
// and with the width word in code page 932 or UTF-8.
class CGlyphCSVFile {
public:
    explicit CGlyphCSVFile(CByteFile &file) : m_file(file) {}

    enum class ReadResult {
        Read,           // the file's contours were appended (contours of one or two points dropped)
        NoPoints,       // an empty file, or one without data lines after its header
        OutOfRange,     // a coordinate beyond -32768..32767, or a width beyond 65535, on BadLine()
    };
    // Appends the file's contours to points and sets width when the file gives a width
    // of 0 or more. Blanks inside lines do not count; a data line that gives fewer than
    // three numbers repeats the previous line's values for the rest. Throws CFileException.
    ReadResult ReadOutline(std::vector<COutlinePoint> &points, int &width);
    // The 1-based line of an OutOfRange result.
    int BadLine() const { return m_nBadLine; }

    // Writes the outline, with the width line when width >= 0. Throws CFileException.
    void WriteOutline(const std::vector<COutlinePoint> &points, int width);

private:
    CByteFile &m_file;
    int m_nBadLine = 0;
};
