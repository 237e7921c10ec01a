/*
 * Loads one character's outline from a CSV file into the document, or writes the active
 * character's outline out to one. Both directions first obtain a glyph record, then open the file
 * through the file layer and leave the line format to CGlyphCSVFile. Reading collects points and
 * width in locals and touches the record only at the end, so an early return leaves the character
 * as it was. Writing goes to a save file that must be committed last.
 */
#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"
#include "document/SaveFile.h"
#include "document/csv/GlyphCsvFile.h"

bool CKalmioDoc::ReadGlyphCsv(const std::string &path, bool reportErrors)
{
    CGlyphEditState *record = GetClosedOutlineRecord(kCsvOpenContourMessage);
    if (!record)
        return false;
    std::unique_ptr<CByteFile> file;
    try {
        file = FileLayer().OpenForReading(path);
    } catch (const CFileException &error) {
        if (reportErrors)
            ReportFileOpenError(m_host, error);
        return false;
    }
    CWaitCursor wait(m_host);
    // The character changes only once the whole file has been read.
    std::vector<COutlinePoint> read;
    // Stays -1 unless the file gives a width, which is how a missing width line is told from a
    // width of 0.
    int width = -1;
    CGlyphCSVFile csv(*file);
    try {
        switch (csv.ReadOutline(read, width)) {
        case CGlyphCSVFile::ReadResult::Read: break;
        // Ends without a message even when reportErrors is set, unlike the out-of-range case.
        case CGlyphCSVFile::ReadResult::NoPoints: return false;
        case CGlyphCSVFile::ReadResult::OutOfRange:
            if (reportErrors)
                m_host.ShowMessage(path + "の" + std::to_string(csv.BadLine()) + kCsvOutOfRangeMessage,
                                   MessageIcon::Exclamation);
            return false;
        }
    } catch (const CFileException &error) {
        if (reportErrors)
            ReportFileReadError(m_host, error);
        return false;
    }
    CCharData &data = record->m_charData;
    // The contours are added behind those already there; nothing is replaced.
    data.m_aPoints.insert(data.m_aPoints.end(), read.begin(), read.end());
    if (!data.m_bLockWidth && width >= 0) {
        data.m_nAdvanceWidth = uint16_t(width);
        SetAdvanceWidth(data.m_wGlyphIndex, data.m_nAdvanceWidth);
        // ReadOutline admits widths up to 65535, so the half is at most 32767 and still fits
        // int16_t.
        if (m_bVertCenterIsHalfWidth)
            data.m_nVertCenter = int16_t(width / 2);
    }
    RecordOutlineChange(*record, false);
    return true;
}

bool CKalmioDoc::WriteGlyphCsv(const std::string &path, bool withWidth)
{
    const CGlyphEditState *record = GetActiveRecord();
    if (!record)
        return false;
    std::unique_ptr<CSaveFile> file;
    try {
        file = FileLayer().CreateSaveFile(path);
    } catch (const CFileException &error) {
        ReportFileOpenError(m_host, error);
        return false;
    }
    CWaitCursor wait(m_host);
    const CCharData &data = record->m_charData;
    try {
        // A width of -1 makes WriteOutline leave out the width line.
        CGlyphCSVFile(*file).WriteOutline(data.m_aPoints, withWidth ? GetAdvanceWidth(data.m_wGlyphIndex) : -1);
        // Only a file that was written whole replaces the old one.
        file->Commit();
    } catch (const CFileException &error) {
        ReportFileWriteError(m_host, error);
        m_host.ShowMessage(path + kCsvWriteFailedMessage);
        return false;
    }
    return true;
}
