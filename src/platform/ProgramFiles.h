#pragma once

#include <filesystem>

// The folder of the running executable (System/, Data/, Sample/ and Filter/ lie beside it).
const std::filesystem::path &GetProgramFolder();

// True when path names an existing file that is not a folder.
bool FileExists(const std::filesystem::path &path);

// Creates a new, empty file with a unique "TT" name in the temporary folder, or in the
// program folder when the temporary folder is missing or not writable, and returns its
// path. Throws CFileException when neither folder takes it.
std::filesystem::path GetTempFilePath();
