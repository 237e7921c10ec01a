#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// A glyph filter plug-in that qualifies for the Filter menu.
struct CFilterEntry {
    std::string name;               // as the plug-in names itself: code page 932 bytes
    std::filesystem::path path;     // absolute path of the library
    bool hasSetEnvironment = false; // it has a settings dialog
};

// The menu holds at most this many filters (command ids 32951..33000).
constexpr size_t kMaxFilters = 50;

// Loads one library to look at it and frees it again. It qualifies when it loads,
// FLT_GetVersion gives 1, FLT_GetName gives a name (not null) and it exports the three
// functions a conversion needs (FLT_Initialize, FLT_Convert, FLT_Shutdown); it is then
// inserted after every entry whose name is not greater, bytes compared unsigned, unless
// the list is full. Nothing else is reported: a library that does not qualify is left out.
void ProbeFilter(const std::filesystem::path &library, std::vector<CFilterEntry> &list);

// Every regular "*.so" of folder, probed in the order of their file names, so that which
// 50 are taken never depends on the order of the directory.
std::vector<CFilterEntry> FindFilters(const std::filesystem::path &folder);
