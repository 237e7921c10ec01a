#pragma once

#include "document/ByteFile.h"
#include "document/DocumentHost.h"

#include <cstdint>
#include <string_view>
#include <vector>

// What a batch copy moves: one entry per accepted row of a code list, in file order.
struct CCopyList {
    int codeKind = -1;              // 1 Shift-JIS, 2 JIS, 3 Unicode; -1 without a header
    std::vector<uint16_t> sourceCodes;
    std::vector<uint16_t> destinationCodes;
    std::vector<uint8_t> horizontalFlags;
    std::vector<uint8_t> verticalFlags;
};

// A user's code list: an optional header line naming the code kind, then rows
// "source,destination,flag" in hexadecimal. Blanks are dropped before a line is looked
// at; a row is read as far as it matches; a row without a source code is ignored.
class CCopyListFile {
public:
    explicit CCopyListFile(CByteFile &file) : m_file(file) {}

    // Appends the file's rows to list. False for an empty file (silently) and for a read
    // error (with the read-error box); rows read before the error stay.
    bool ReadCodeList(IDocumentHost &host, CCopyList &list);

private:
    CByteFile &m_file;
};

// The code kind a header line names (blanks already removed), or -1.
int CodeListHeaderKind(std::string_view line);

// One row with its blanks removed; false when it gives no copy (no source code).
struct CCopyListRow {
    uint16_t source = 0;
    uint16_t destination = 0;
    bool horizontal = true;
    bool vertical = true;
};
bool ParseCodeListRow(std::string_view line, CCopyListRow &row);
