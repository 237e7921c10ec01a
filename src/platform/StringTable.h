#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The program's numbered message texts (UTF-8), for the message boxes the host shows.
enum StringId : int {
    IDS_APP_TITLE = 128,                // the program's name in the main window's title
    IDS_FILE_ERROR_NOT_FOUND = 10001,   // 10001..10015: file-error cause texts
    IDS_FILE_ERROR_NONE = 10014,
    IDS_FILE_ERROR_GENERIC = 10015,
    IDS_FILE_OPEN_ERROR = 10016,        // %1 file name, %2 cause text
    IDS_FILE_WRITE_ERROR = 10017,
    IDS_FILE_READ_ERROR = 10018,
    IDS_FILE_ACCESS_ERROR = 10019,
    IDS_OUT_OF_MEMORY = 10028,
    IDS_FONT_LIST_OPEN_FAILED = 10153,  // the installed fonts cannot be asked
    IDS_LINK_WRITE_FAILED = 10154,      // the EUDC links could not be written
    IDS_FONT_LIST_READ_FAILED = 10155,  // the installed fonts cannot be listed
    IDS_FILE_CREATE_FAILED = 10156,     // %1 file name
    IDS_UNTITLED = 61443,               // name of a document without a file
    IDS_SAVE_CHANGES = 61699,           // %1 document name
};

// The text of id; empty for an id without a text.
std::string_view LoadStringResource(int id);

// The template with %1..%9 replaced by the arguments in order; a marker without an
// argument stays as it is, "%%" gives "%".
std::string FormatString(std::string_view templateText, std::initializer_list<std::string_view> args);
