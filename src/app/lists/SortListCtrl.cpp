/*
 * Gives the two-column list its order: a header click reverses that column's flag and then sorts,
 * and Compare reads the flag while SortItems runs. Texts are compared as byte keys made afresh for
 * each comparison.
 */
#include "app/lists/SortListCtrl.h"

#include "platform/Cp932.h"

namespace {

// The bytes a case-blind comparison of the program's byte strings sees: code page 932
// where the text has it, else UTF-8, with A-Z lowered.
std::string CaseBlindKey(const QString &text)
{
    std::string utf8 = text.toStdString();
    std::string key = cp932::FromUtf8(utf8).value_or(std::move(utf8));
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

} // namespace

int CSortListCtrl::Compare(const Item &item1, const Item &item2, int column) const
{
    if (column != 0 && column != 1)
        return 0;
    const QString &text1 = column == 0 ? item1.first : item1.second;
    const QString &text2 = column == 0 ? item2.first : item2.second;
    const int c = CaseBlindKey(text1).compare(CaseBlindKey(text2));
    const bool ascending = column == 0 ? m_bAscending0 : m_bAscending1;
    if (ascending)
        return c;
    // Equal texts give c = 0 and so 1 in either order of the arguments. SortItems asks only for
    // results below 0, so such items keep their places.
    return c <= 0 ? 1 : -1;
}

QString CSortListCtrl::GetItemText(const Item &item, int column) const
{
    if (column == 0)
        return item.first;
    if (column == 1)
        return item.second;
    return {};
}

void CSortListCtrl::OnColumnClick(int column)
{
    if (column == 0)
        m_bAscending0 = !m_bAscending0;
    else if (column == 1)
        m_bAscending1 = !m_bAscending1;
    SortItems(column);
}
