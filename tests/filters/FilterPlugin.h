#pragma once

#include "filters/FilterApi.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline bool operator==(const FLT_POINT &a, const FLT_POINT &b) {
    return a.x == b.x && a.y == b.y && a.flags == b.flags;
}

inline void PrintTo(const FLT_POINT &p, std::ostream *os) {
    *os << "(" << p.x << ", " << p.y << " flags " << p.flags << ")";
}

// A closed contour through the given places, the first point flagged as the contour start;
// every point gets `flags` (on-curve by default).
std::vector<FLT_POINT> Contour(std::initializer_list<std::pair<int, int>> places,
                               uint16_t flags = FLT_ON_CURVE);

// The contours one after the other, as one outline.
std::vector<FLT_POINT> Outline(std::initializer_list<std::vector<FLT_POINT>> contours);

// The same points with other flags (the contour start of the first point kept).
std::vector<FLT_POINT> WithFlags(std::vector<FLT_POINT> points, uint16_t flags);

// A copy of the built plug-in `name` (EDGE, SLIM or BOLD) in a folder of its own, loaded as
// the host loads it (RTLD_NOW | RTLD_LOCAL), with its seven functions bound by name. The
// copy keeps each test's settings file apart from the others'.
class CFilterPlugin {
public:
    explicit CFilterPlugin(const std::string &name);
    ~CFilterPlugin();
    CFilterPlugin(const CFilterPlugin &) = delete;
    CFilterPlugin &operator=(const CFilterPlugin &) = delete;

    static std::filesystem::path BuiltLibrary(const std::string &name);

    const std::filesystem::path &GetFolder() const { return m_folder; }
    const std::filesystem::path &GetLibraryPath() const { return m_library; }
    std::filesystem::path GetSettingsPath() const;
    // Replaces the settings file with this text.
    void WriteSettings(std::string_view text) const;

    struct Metrics {
        int em = 1024;
        int ascent = 880;
        int descent = 144;
        int advance = 1000;
    };
    struct Result {
        int status = -1;
        std::vector<FLT_POINT> points;  // copied out before anything else is called
    };
    // FLT_Convert on points (which the plug-in may change), with the output copied.
    Result Convert(std::vector<FLT_POINT> &points, const Metrics &metrics);
    Result Convert(std::vector<FLT_POINT> &points) { return Convert(points, Metrics{}); }
    // FLT_Initialize (2, 900), one FLT_Convert, FLT_Shutdown: the host's use for one glyph.
    Result Apply(std::vector<FLT_POINT> points, const Metrics &metrics);
    Result Apply(std::vector<FLT_POINT> points) { return Apply(std::move(points), Metrics{}); }

    FLT_GetVersionProc GetVersion = nullptr;
    FLT_GetNameProc GetName = nullptr;
    FLT_InitializeProc Initialize = nullptr;
    FLT_SetEnvironmentProc SetEnvironment = nullptr;
    FLT_ConvertProc ConvertProc = nullptr;
    FLT_GetLastErrorMessageProc GetLastErrorMessage = nullptr;
    FLT_ShutdownProc Shutdown = nullptr;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_library;
    void *m_handle = nullptr;
};
