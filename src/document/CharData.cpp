/*
 * Steps through whole-character snapshots by moving one index and copying the entry there into
 * m_charData.
 */
#include "document/CharData.h"

void CGlyphEditState::PushUndo(const CCharData &data)
{
    if (m_nUndoPos < 0)
        m_aUndo.clear();
    else
        m_aUndo.resize(static_cast<size_t>(m_nUndoPos) + 1);
    m_aUndo.push_back(data);
    m_aUndo.back().m_nTool = TOOL_SELECT;
    m_nUndoPos = static_cast<int32_t>(m_aUndo.size()) - 1;
}

bool CGlyphEditState::Undo()
{
    if (!CanUndo())
        return false;
    --m_nUndoPos;
    m_charData = m_aUndo[m_nUndoPos];
    return true;
}

bool CGlyphEditState::Redo()
{
    if (!CanRedo())
        return false;
    ++m_nUndoPos;
    m_charData = m_aUndo[m_nUndoPos];
    return true;
}

void CGlyphEditState::ResetUndo()
{
    m_aUndo.assign(1, m_charData);
    m_nUndoPos = 0;
}
