// The bitmap readers on arbitrary bytes: every pixel of what the wallpaper reader accepts
// must be readable, and a picture the import reads must trace and fit.
#include "bitmap/Dib.h"
#include "bitmap/FontBitmapDoc.h"

#include "document/ByteFile.h"
#include "../support/RecordingHost.h"
#include "../support/SilentBitmapImportSite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CRecordingHost host;
    {
        CMemFile file(std::vector<uint8_t>(data, data + size));
        CDib dib;
        if (dib.ReadBmp(file, host)) {
            uint32_t sum = 0;
            for (int y = 0; y < dib.Height(); ++y)
                for (int x = 0; x < dib.Width(); ++x)
                    sum += dib.PixelAt(x, y);
            (void)sum;
        }
    }
    // The import's reader, then its trace, fit and hand-off on what it read.
    struct Document : CFontBitmapDoc {
        using CFontBitmapDoc::CFontBitmapDoc;
        using CFontBitmapDoc::Serialize;
    };
    Document doc(host, [] {
        auto site = std::make_shared<CSilentBitmapImportSite>();
        site->target = CImportTarget{880, 144, 1000};
        return site;
    }(), nullptr);
    doc.Tracer().SetMapLimit(1 << 16);   // larger pictures only cost time
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CArchive archive(file, CArchive::load);
    try {
        doc.Serialize(archive);
    } catch (const CUserAbort &) {
        return 0;
    }
    doc.TraceAndEndImport();
    return 0;
}
