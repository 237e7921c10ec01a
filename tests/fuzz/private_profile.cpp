#include "platform/PrivateProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

// Ini files ("Kalmio.ini", the plug-ins' settings) are edited by hand and by other
// programs: reading must stay inside the text, and a value that a write accepts must
// read back as written. The input is the section, key and value to write, each ended by
// a zero byte, followed by the file's text.
namespace {

std::string_view NextPart(std::string_view &rest)
{
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return part;
}

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\v\f\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\v\f\r") - first + 1);
}

// The file lives in a folder of its own, in memory where the machine has one (every
// write is flushed to its disk before it replaces the file), removed at the end.
struct IniFolder {
    std::filesystem::path folder;
    IniFolder()
    {
        std::error_code error;
        const char *base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::getenv("TMPDIR");
        std::string name = std::string(base && *base ? base : "/tmp") + "/kalmio-ini-XXXXXX";
        if (!mkdtemp(name.data()))
            std::abort();
        folder = name;
    }
    ~IniFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

std::filesystem::path IniPath()
{
    static const IniFolder ini;
    return ini.folder / "fuzz.ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const std::string_view section = NextPart(rest);
    const std::string_view key = NextPart(rest);
    const std::string_view value = NextPart(rest);
    {
        std::ofstream file(IniPath(), std::ios::binary | std::ios::trunc);
        file.write(rest.data(), std::streamsize(rest.size()));
    }
    CPrivateProfile ini(IniPath());
    (void)ini.GetString(section, key, "default");
    (void)ini.GetInt(section, key, 7);

    // A value keeps its text when it has no outer blanks or quotes, which a read removes.
    const bool plain = Trimmed(value) == value &&
                       !(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                         value.back() == value.front());
    if (ini.WriteString(section, key, value) && plain &&
        ini.GetString(section, key, "missing") != value)
        __builtin_trap();
    return 0;
}
