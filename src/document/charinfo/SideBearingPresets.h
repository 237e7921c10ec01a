#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One preset of the character information sheet: left and right side bearings, or top
// and bottom ones.
struct SideBearingPair {
    int first = 0;
    int second = 0;
    friend bool operator==(const SideBearingPair &, const SideBearingPair &) = default;
};

// How a pair shows in the presets list: each value right-aligned in six characters, a tab
// between ("    10\t    20").
std::string SideBearingDisplayLine(const SideBearingPair &pair);

// The pairs of a preset file's lines, in file order. Blanks are removed first; a line is
// two decimal integers separated by a comma, anything after them ignored. Empty lines and
// lines that do not begin that way (or hold a number beyond int) are skipped.
std::vector<SideBearingPair> ParseSideBearingLines(const std::vector<std::string> &lines);

// A preset file's content: "first,second" and CR LF per pair, in order, nothing else.
std::string FormatSideBearingFile(const std::vector<SideBearingPair> &pairs);

// The pairs of the presets dialog, kept in the order of their display lines (the list
// box's sort order), which is also the order they are saved in.
class CSideBearingList {
public:
    explicit CSideBearingList(std::vector<SideBearingPair> pairs = {});

    const std::vector<SideBearingPair> &Pairs() const { return m_pairs; }
    bool Empty() const { return m_pairs.empty(); }
    // Adds pair unless the very same pair is listed; its index either way, and whether it
    // was added.
    std::pair<size_t, bool> Add(const SideBearingPair &pair);
    // Removes the pair at index (one in the list); the index to select next, the same
    // one or the new last, nullopt once the list is empty.
    std::optional<size_t> Remove(size_t index);

private:
    std::vector<SideBearingPair> m_pairs;
};

// A preset file, named relative to the program's folder ("Data/LRSide.csv"). An installed
// program's folder is not the user's to write, so a list the user saved may live under
// the same name in the user's data folder instead; that copy, once it exists, is the one
// read and written.
class CSideBearingFile {
public:
    CSideBearingFile(std::filesystem::path programFolder, std::filesystem::path userFolder,
                     std::filesystem::path relativeName);

    // The file the list is read from: the user's copy when there is one.
    std::filesystem::path ReadPath() const;
    // The pairs of the file; a file that is missing or cannot be read is an empty list.
    std::vector<SideBearingPair> Read() const;
    // Replaces the file with the pairs, atomically, in the program's folder or, when that
    // cannot be written (or the user has a copy), in the user's data folder. The path
    // written, or nullopt when neither took it (the old file stays whole).
    std::optional<std::filesystem::path> Write(const std::vector<SideBearingPair> &pairs) const;
    // The user's copy, which a write tries last (it may not exist yet).
    std::filesystem::path UserPath() const { return m_userFolder / m_relativeName; }

private:
    std::filesystem::path m_programFolder;
    std::filesystem::path m_userFolder;
    std::filesystem::path m_relativeName;
};
