/*
 * Gives the filter tests their outlines and runs them through a real plug-in library. An outline
 * is one flat point array in which only the FLT_CONTOUR_START flag separates contours. The
 * constructor copies the library into a fresh folder, loads it and binds its functions; a
 * conversion then runs between Initialize and Shutdown, which Apply does in one call.
 */
#include "FilterPlugin.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <type_traits>

namespace fs = std::filesystem;

std::vector<FLT_POINT> Contour(std::initializer_list<std::pair<int, int>> places, uint16_t flags) {
    std::vector<FLT_POINT> points;
    for (const auto &[x, y] : places)
        points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), flags});
    // An empty list of places gives an empty contour; front() on an empty vector would be
    // undefined.
    if (!points.empty())
        points.front().flags |= FLT_CONTOUR_START;
    return points;
}

std::vector<FLT_POINT> Outline(std::initializer_list<std::vector<FLT_POINT>> contours) {
    std::vector<FLT_POINT> points;
    for (const std::vector<FLT_POINT> &contour : contours)
        points.insert(points.end(), contour.begin(), contour.end());
    return points;
}

std::vector<FLT_POINT> WithFlags(std::vector<FLT_POINT> points, uint16_t flags) {
    // Every contour start survives, not just the first: in a two-contour outline both starts keep
    // their bit.
    for (FLT_POINT &p : points)
        p.flags = static_cast<uint16_t>((p.flags & FLT_CONTOUR_START) | flags);
    return points;
}

fs::path CFilterPlugin::BuiltLibrary(const std::string &name) {
    return fs::path(KALMIO_PROGRAM_DIR) / "Filter" / (name + ".so");
}

CFilterPlugin::CFilterPlugin(const std::string &name) {
    // mkdtemp overwrites the X's in place, so m_folder can take the path only after the call.
    std::string folder = (fs::temp_directory_path() / "kalmio-filter-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("no temporary folder");
    m_folder = folder;
    // The user's own settings folder is never read by a test.
    setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
    m_library = m_folder / (name + ".so");
    fs::copy_file(BuiltLibrary(name), m_library);
    m_handle = dlopen(m_library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
    // The pointer type is deduced from the member passed in. A missing symbol throws, so a fully
    // constructed object has no null function pointer.
    const auto bind = [this](auto &proc, const char *symbol) {
        proc = reinterpret_cast<std::remove_reference_t<decltype(proc)>>(dlsym(m_handle, symbol));
        if (!proc)
            throw std::runtime_error(std::string("missing ") + symbol);
    };
    bind(GetVersion, "FLT_GetVersion");
    bind(GetName, "FLT_GetName");
    bind(Initialize, "FLT_Initialize");
    bind(SetEnvironment, "FLT_SetEnvironment");
    bind(ConvertProc, "FLT_Convert");
    bind(GetLastErrorMessage, "FLT_GetLastErrorMessage");
    bind(Shutdown, "FLT_Shutdown");
}

CFilterPlugin::~CFilterPlugin() {
    if (m_handle)
        dlclose(m_handle);
    // With an error_code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code error;
    fs::remove_all(m_folder, error);
}

fs::path CFilterPlugin::GetSettingsPath() const {
    // Works on a copy because replace_extension changes its object: EDGE.so becomes EDGE.ini
    // beside it.
    return fs::path(m_library).replace_extension("ini");
}

void CFilterPlugin::WriteSettings(std::string_view text) const {
    std::ofstream(GetSettingsPath(), std::ios::binary) << text;
}

CFilterPlugin::Result CFilterPlugin::Convert(std::vector<FLT_POINT> &points,
                                             const Metrics &metrics) {
    Result result;
    FLT_POINT *out = nullptr;
    int outCount = -1;
    result.status = ConvertProc(metrics.em, metrics.ascent, metrics.descent, metrics.advance,
                                points.data(), static_cast<int>(points.size()), &out, &outCount);
    // out is read only after a non-zero status with a positive count; otherwise points stays
    // empty.
    if (result.status && outCount > 0)
        result.points.assign(out, out + outCount);
    return result;
}

CFilterPlugin::Result CFilterPlugin::Apply(std::vector<FLT_POINT> points,
                                           const Metrics &metrics) {
    // A failed Initialize returns status -1 with no points, and Shutdown is not called.
    if (!Initialize(2, 900))
        return {};
    Result result = Convert(points, metrics);
    Shutdown();
    return result;
}
