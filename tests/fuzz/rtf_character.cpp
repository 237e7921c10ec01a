#include "document/clipboard/RtfCharacter.h"

#include <cstddef>
#include <cstdint>

// Any program may put Rich Text Format text on the clipboard: scanning it stays inside
// the text and never gives a face longer than a face name may be.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<CRtfCharacter> character =
        ScanRtfCharacter(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!character)
        return 0;
    if (character->face.size() > 31)
        __builtin_trap();
    RtfCharacterCodePoint(*character);
    RtfCharacterFaceName(*character);
    return 0;
}
