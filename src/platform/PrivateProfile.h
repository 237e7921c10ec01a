#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A private-profile ini file ("Kalmio.ini", a plug-in's settings file): "[section]" lines
// followed by "key=value" lines, read and written by the rules programs of the ini-file
// tradition expect:
// - section and key names compare without regard to ASCII case; the first match wins;
// - names and values are trimmed of blanks, a value quoted with matching ' or " loses the
//   quotes, lines starting with ';' are comments;
// - an integer is read from the value's leading digits (optional sign; "12px" is 12, "px"
//   is 0, a number beyond the int range saturates); a missing key or an empty value gives
//   the default;
// - a write replaces the key's line in place (keeping the spelling of its name), or adds
//   the key after the last entry of its section, or the section at the end of the file;
//   every other line, comment and line ending is kept.
// The file is read afresh by every call, so changes by another program are seen. Writes
// go through a temporary file beside it that replaces the old file only when complete.
// Texts are bytes: names and values travel as the file holds them.
//
// Plain C++ (no Qt) so that the filter plug-ins can build it in.
class CPrivateProfile {
public:
    explicit CPrivateProfile(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path &GetPath() const { return m_path; }

    // The value's text, or def when the file, the section or the key is missing.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view def = {}) const;
    // The value read as an integer by the leading-digit rule, or def (see above).
    int GetInt(std::string_view section, std::string_view key, int def) const;

    // Sets key to value, creating the file, the section or the key as needed. False when
    // the file cannot be written (the old file stays whole) or when a name or the value
    // would not survive a read back: an empty name, a line break anywhere, a ']' in the
    // section, a '=' in the key, a key starting with ';' or '['.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Writes value as decimal text ("%d").
    bool WriteInt(std::string_view section, std::string_view key, int value);
    // Removes the key's line; true also when there was nothing to remove.
    bool DeleteKey(std::string_view section, std::string_view key);

private:
    std::filesystem::path m_path;
};
