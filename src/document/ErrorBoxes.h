#pragma once

#include "document/DocumentHost.h"
#include "platform/FileError.h"

#include <string_view>

// The standard error boxes: stop icon, OK button. None of them throws; the caller
// decides what follows.

// The string-table text of stringId (IDS_OUT_OF_MEMORY, ...).
void ShowErrorBox(IDocumentHost &host, int stringId);

// The file-error templates filled with the exception's file name and cause text.
void ReportFileOpenError(IDocumentHost &host, const CFileException &error);
void ReportFileWriteError(IDocumentHost &host, const CFileException &error);
void ReportFileReadError(IDocumentHost &host, const CFileException &error);
void ReportFileAccessError(IDocumentHost &host, const CFileException &error);

// text immediately followed by the system's message for the errno value.
void ShowSystemError(IDocumentHost &host, std::string_view text, int systemError);
