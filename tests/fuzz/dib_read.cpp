// The wallpaper reader on arbitrary bytes: every pixel of what it accepts must be readable.
#include "bitmap/Dib.h"

#include "document/ByteFile.h"
#include "../support/RecordingHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CRecordingHost host;
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CDib dib;
    if (dib.ReadBmp(file, host)) {
        uint32_t sum = 0;
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0; x < dib.Width(); ++x)
                sum += dib.PixelAt(x, y);
        (void)sum;
    }
    return 0;
}
