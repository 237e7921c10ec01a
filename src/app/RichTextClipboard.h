#pragma once

#include <string>

// Replaces the clipboard's content with rich text (the "text/rtf" type that other
// programs paste), the ASCII text as it is.
void SetRichTextClipboard(const std::string &rtf);
