#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A font file read whole; empty when it cannot be read.
inline std::vector<uint8_t> LoadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The template fonts the build writes into the program folder's System/: every kind of
// font in both pitches, and the two gaiji layouts.
enum class TemplateKind { Japanese, OneByte, Symbol, Gaiji };

struct TemplateFont {
    const char *file;
    TemplateKind kind;
    bool fixedPitch;
};

inline constexpr TemplateFont kTemplateFonts[] = {
    {"Kalmio2F.bin", TemplateKind::Japanese, true}, {"Kalmio2P.bin", TemplateKind::Japanese, false},
    {"Kalmio1F.bin", TemplateKind::OneByte, true},  {"Kalmio1P.bin", TemplateKind::OneByte, false},
    {"KalmioSF.bin", TemplateKind::Symbol, true},   {"KalmioSP.bin", TemplateKind::Symbol, false},
    {"GAIJI1.bin", TemplateKind::Gaiji, true},      {"GAIJI2.bin", TemplateKind::Gaiji, true},
};

inline std::string TemplatePath(const std::string &file)
{
    return std::string(KALMIO_PROGRAM_DIR) + "/System/" + file;
}

// The name of a test on one template: the file name without its extension.
inline std::string TemplateTestName(const TemplateFont &font)
{
    const std::string name = font.file;
    return name.substr(0, name.find('.'));
}
