/*
 * Turns an error into one message text, taken from a string resource, a file exception or an errno
 * value, and passes it to ShowStopBox, which hands it to the document host. The four file reports
 * differ only in the template id they give FormatFileErrorMessage.
 */
#include "document/ErrorBoxes.h"

#include "platform/StringTable.h"

#include <cstring>
#include <string>

namespace {

void ShowStopBox(IDocumentHost &host, const std::string &text)
{
    host.ShowMessage(text, MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace

void ShowErrorBox(IDocumentHost &host, int stringId)
{
    ShowStopBox(host, std::string(LoadStringResource(stringId)));
}

void ReportFileOpenError(IDocumentHost &host, const CFileException &error)
{
    ShowStopBox(host, FormatFileErrorMessage(IDS_FILE_OPEN_ERROR, error));
}

void ReportFileWriteError(IDocumentHost &host, const CFileException &error)
{
    ShowStopBox(host, FormatFileErrorMessage(IDS_FILE_WRITE_ERROR, error));
}

void ReportFileReadError(IDocumentHost &host, const CFileException &error)
{
    ShowStopBox(host, FormatFileErrorMessage(IDS_FILE_READ_ERROR, error));
}

void ReportFileAccessError(IDocumentHost &host, const CFileException &error)
{
    ShowStopBox(host, FormatFileErrorMessage(IDS_FILE_ACCESS_ERROR, error));
}

void ShowSystemError(IDocumentHost &host, std::string_view text, int systemError)
{
    // std::string_view has no operator+ with a C string, so text is copied into a std::string
    // first.
    ShowStopBox(host, std::string(text) + std::strerror(systemError));
}
