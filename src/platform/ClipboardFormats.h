#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

// The formats outlines and characters travel in, on the system clipboard and in drags:
// MIME types, so that they pass between running instances and other programs.
namespace clipboard_formats {

// The outline block, its bytes exactly.
inline constexpr const char *kOutline = "application/x-kalmio-outline";
// The geometry record of an outline drag, beside the block.
inline constexpr const char *kDragGeometry = "application/x-kalmio-drag-geometry";
// Rich Text Format text as programs on Linux offer it, the first the one written.
inline constexpr const char *kRichText[] = {"text/rtf", "application/rtf", "text/richtext"};

bool OffersOutline(const QMimeData &data);
bool OffersRichText(const QMimeData &data);
// The bytes of a format; nothing when it is not offered.
std::optional<std::vector<uint8_t>> Bytes(const QMimeData &data, const char *format);
// The first Rich Text Format text offered.
std::optional<std::string> RichText(const QMimeData &data);
void SetBytes(QMimeData &data, const char *format, const std::vector<uint8_t> &bytes);

} // namespace clipboard_formats
