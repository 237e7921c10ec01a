/*
 * Runs the character information command on the active record and does nothing when there is none.
 */
#include "document/KalmioDoc.h"

bool CKalmioDoc::PrepareCharInfo()
{
    const CGlyphEditState *record = GetActiveRecord();
    if (record)
        m_charInfo.Prepare(*this, *record);
    return record != nullptr;
}

void CKalmioDoc::ApplyCharInfo()
{
    if (CGlyphEditState *record = GetActiveRecord())
        m_charInfo.Apply(*this, *record);
}
