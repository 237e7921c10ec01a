#include "document/batch/CopyListFile.h"

#include "support/RecordingHost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Code lists are written by hand: any text must read without leaving its bounds, and every
// accepted row names a source code and at least one writing form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CCopyList list;
    CRecordingHost host;
    CCopyListFile(file).ReadCodeList(host, list);
    const size_t rows = list.sourceCodes.size();
    if (list.destinationCodes.size() != rows || list.horizontalFlags.size() != rows ||
        list.verticalFlags.size() != rows || list.codeKind < -1 || list.codeKind > 3 || list.codeKind == 0)
        __builtin_trap();
    for (size_t i = 0; i < rows; ++i)
        if (list.sourceCodes[i] == 0 || list.destinationCodes[i] == 0 ||
            !(list.horizontalFlags[i] || list.verticalFlags[i]))
            __builtin_trap();
    return 0;
}
