#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Section names of the settings store.
inline constexpr const char *REG_SECTION_SETTINGS = "Settings";
inline constexpr const char *REG_SECTION_FRAMEWINDOW = "FrameWindow";

enum class RegValueType { Dword, String, Binary };

// One value the program keeps in the settings store. The code that uses a value owns its
// default and its meaning; this table only fixes the name, the section and the type.
struct RegValueInfo {
    const char *section;
    const char *name;
    RegValueType type;
};

// Every value the program reads and writes, by section and exact name.
std::span<const RegValueInfo> GetRegValueTable();

// The program's settings: an INI file in the user's config folder with the sections
// "Settings" and "FrameWindow" (the value names above). Each call opens the file for that
// one call, so several instances of the program share it.
//
// Contract of the readers: they return false and leave the caller's variable untouched
// when the value is missing or of the wrong type (a DWORD that is not a decimal number in
// the 32-bit range, a binary value read as text...), so the caller keeps its default.
// Writers return true only when the file was written.
//
// Strings are UTF-8. A text with a comma reads back whole (an INI list is joined again).
// A name holding '/' or '\' is refused: it would name a group, not a value.
class CSettingsStore {
public:
    // A store over the given file; tests pass a private one.
    explicit CSettingsStore(std::filesystem::path file);
    // A store over the user's file, $XDG_CONFIG_HOME/Veloran/Kalmio/2.90.ini (the folder
    // is looked up when the store is made).
    CSettingsStore();

    static std::filesystem::path DefaultFile();
    const std::filesystem::path &GetFile() const { return m_file; }

    bool SetRegDword(std::string_view section, std::string_view name, uint32_t value);
    bool GetRegDword(std::string_view section, std::string_view name, uint32_t &value) const;
    bool SetRegString(std::string_view section, std::string_view name, std::string_view text);
    // A stored text ends at its first zero byte; an empty stored text reads as "" and true.
    bool GetRegString(std::string_view section, std::string_view name, std::string &text) const;
    // Opaque bytes (the customised toolbar's saved state).
    bool SetRegBinary(std::string_view section, std::string_view name,
                      const std::vector<uint8_t> &bytes);
    bool GetRegBinary(std::string_view section, std::string_view name,
                      std::vector<uint8_t> &bytes) const;

    // Comma-separated integers kept as text ("%d,%d,%d,%d" of nPointLimit and
    // nBoundingBoxOffset, the ten numbers of WindowPos). The reader fills numbers only
    // when the text holds exactly numbers.size() integers that fit int32 (blanks around
    // them allowed); otherwise false and numbers untouched.
    bool SetRegNumbers(std::string_view section, std::string_view name,
                       std::span<const int32_t> numbers);
    bool GetRegNumbers(std::string_view section, std::string_view name,
                       std::span<int32_t> numbers) const;

private:
    std::filesystem::path m_file;
};
