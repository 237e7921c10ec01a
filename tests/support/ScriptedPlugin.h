#pragma once

#include "support/TempFolder.h"

#include <filesystem>
#include <string>

// Copies a plug-in into folder under fileName, with the script the scripted plug-in
// (tests/document/plugin/ScriptedFilter.c) reads; a copy of its own keeps tests that run
// side by side from reading each other's scripts.
inline std::filesystem::path InstallPlugin(const std::filesystem::path &folder, const std::string &fileName,
                                           const std::string &script = {},
                                           const char *built = KALMIO_SCRIPTED_FILTER)
{
    const std::filesystem::path library = folder / fileName;
    std::filesystem::copy_file(built, library, std::filesystem::copy_options::overwrite_existing);
    WriteBytes(library.string() + ".script", script);
    return library;
}
