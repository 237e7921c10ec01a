#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Puts whole tables together into one TrueType file: the offset table, a directory sorted
// by tag, every table on a 4-byte boundary with glyf last (the writer grows glyf in place
// at the end of the file), the table checksums and head's checkSumAdjustment.
class CSfntBuilder {
public:
    // Adds a table; tag is four characters ("cvt " with its blank).
    void AddTable(const std::string &tag, std::vector<uint8_t> data);
    std::vector<uint8_t> Build() const;

private:
    struct Table {
        std::string tag;
        std::vector<uint8_t> data;
    };
    std::vector<Table> m_tables;
};
