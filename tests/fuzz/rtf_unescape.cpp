#include "platform/TextHelpers.h"

#include <cstddef>
#include <cstdint>

// Clipboard RTF comes from any program: decoding must stay inside the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (bool cp932Pairs : {false, true}) {
        std::string out;
        UnescapeRtfText(std::string_view(reinterpret_cast<const char *>(data), size), out, cp932Pairs);
        if (out.size() > 2 * size)
            __builtin_trap();
    }
    return 0;
}
