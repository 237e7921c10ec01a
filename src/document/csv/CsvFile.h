#pragma once

#include "document/ByteFile.h"

#include <string>
#include <string_view>
#include <vector>

// The lines of a text file without their ends: a line ends at LF, a CR before it is
// dropped, and a last line without LF counts. Throws CFileException when reading fails.
std::vector<std::string> ReadTextLines(CByteFile &file);

// One line of a plain CSV file: its fields, as they stand.
using CCSVRow = std::vector<std::string>;

// Splits at every comma, with no quoting and no trimming: "a,b" gives two fields, "a,b,"
// three (the last empty), "," two empty ones, and an empty line none.
void SplitCSVLine(std::string_view line, CCSVRow &fields);

// A plain CSV file: every line one row (a blank line a row without fields; the caller
// decides what to do with it).
class CCSVFile {
public:
    explicit CCSVFile(CByteFile &file) : m_file(file) {}

    // Replaces rows with the file's rows from its start. Throws CFileException.
    void ReadAll(std::vector<CCSVRow> &rows);

private:
    CByteFile &m_file;
};
