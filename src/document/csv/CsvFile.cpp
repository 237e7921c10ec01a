/*
 * Reads a whole file into memory, cuts it into lines and splits each line at its commas into a
 * row. ReadAll keeps blank lines as empty rows, so a row's index still matches its line.
 */
#include "document/csv/CsvFile.h"

std::vector<std::string> ReadTextLines(CByteFile &file)
{
    std::string text;
    char buffer[16384];
    file.SeekToBegin();
    while (size_t read = file.Read(buffer, sizeof buffer))
        text.append(buffer, read);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // Without a final LF, end + 1 passes the size and stops the loop; "a\n" stops at the size
        // itself, giving one line.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void SplitCSVLine(std::string_view line, CCSVRow &fields)
{
    fields.clear();
    // The loop below would turn an empty line into one empty field.
    if (line.empty())
        return;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        fields.emplace_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return;
        // After a trailing comma start equals the line's size, where substr is still valid and
        // yields the last, empty field.
        start = comma + 1;
    }
}

void CCSVFile::ReadAll(std::vector<CCSVRow> &rows)
{
    rows.clear();
    for (const std::string &line : ReadTextLines(m_file)) {
        rows.emplace_back();
        SplitCSVLine(line, rows.back());
    }
}
