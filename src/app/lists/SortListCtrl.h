#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QIcon>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

// A list whose items are objects of the owner's choice, shown in columns, sorted when a
// column header is clicked. The list owns its items; the texts come from GetItemText.
// Shown by a QTreeView (report) or a QListView (list, the first column).
template <class Item>
class CItemDataListCtrl : public QAbstractTableModel
{
public:
    explicit CItemDataListCtrl(QStringList columnTitles, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_aColumnTitles(std::move(columnTitles))
    {
    }

    // <0, 0, >0 as item1 sorts before, with or after item2 by column.
    virtual int Compare(const Item &item1, const Item &item2, int column) const = 0;
    virtual QString GetItemText(const Item &item, int column) const = 0;

    // Inserts item at index (-1: at the end); returns its row.
    int InsertItem(Item item, int index = -1)
    {
        const int row = (index < 0 || index > int(m_aItems.size())) ? int(m_aItems.size()) : index;
        beginInsertRows({}, row, row);
        m_aItems.insert(m_aItems.begin() + row, std::move(item));
        endInsertRows();
        return row;
    }
    void DeleteItem(int row)
    {
        if (row < 0 || row >= int(m_aItems.size()))
            return;
        beginRemoveRows({}, row, row);
        m_aItems.erase(m_aItems.begin() + row);
        endRemoveRows();
    }
    void DeleteAllItems()
    {
        beginResetModel();
        m_aItems.clear();
        endResetModel();
    }
    int GetItemCount() const { return int(m_aItems.size()); }
    // The small image every item shows before its first column's text.
    void SetItemIcon(QIcon icon) { m_itemIcon = std::move(icon); }
    const Item &GetItem(int row) const { return m_aItems[size_t(row)]; }
    void SetItem(int row, Item item)
    {
        m_aItems[size_t(row)] = std::move(item);
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    // Sorts by column, stably: items that compare equal keep their order. The views keep
    // their selection and current item on the same items.
    void SortItems(int column)
    {
        std::vector<int> order(m_aItems.size());
        std::iota(order.begin(), order.end(), 0);
        // Compare(...) < 0 is a strict weak order whenever Compare is a sign of one
        // ordering, also for orders that call equal items greater.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return Compare(m_aItems[size_t(a)], m_aItems[size_t(b)], column) < 0;
        });
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> newRow(order.size());
        std::vector<Item> sorted;
        sorted.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            newRow[size_t(order[i])] = int(i);
            sorted.push_back(std::move(m_aItems[size_t(order[i])]));
        }
        m_aItems = std::move(sorted);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex &old : before)
            after.append(index(newRow[size_t(old.row())], old.column()));
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // A click on a column header of a report view sorts by that column.
    void AttachHeader(QHeaderView *header)
    {
        header->setSectionsClickable(true);
        QObject::connect(header, &QHeaderView::sectionClicked, this,
                         [this](int column) { OnColumnClick(column); });
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_aItems.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_aColumnTitles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_aItems.size()))
            return {};
        if (role == Qt::DecorationRole && index.column() == 0 && !m_itemIcon.isNull())
            return m_itemIcon;
        if (role != Qt::DisplayRole)
            return {};
        return GetItemText(m_aItems[size_t(index.row())], index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_aColumnTitles.size())
            return m_aColumnTitles[section];
        return {};
    }

protected:
    virtual void OnColumnClick(int column) { SortItems(column); }

private:
    QStringList m_aColumnTitles;
    std::vector<Item> m_aItems;
    QIcon m_itemIcon;
};

// A list of string pairs in two columns; every click on a column header reverses that
// column's order. The first sort, made by the owner with SortItems(0), is ascending; the
// first click on column 0 then sorts it downward, the first click on column 1 upward.
class CSortListCtrl final : public CItemDataListCtrl<std::pair<QString, QString>>
{
public:
    using Item = std::pair<QString, QString>;

    explicit CSortListCtrl(QStringList columnTitles, QObject *parent = nullptr)
        : CItemDataListCtrl(std::move(columnTitles), parent)
    {
    }

    // The texts compare without regard to ASCII case, by their code page 932 bytes where
    // they have them; downward, equal items count as greater.
    int Compare(const Item &item1, const Item &item2, int column) const override;
    QString GetItemText(const Item &item, int column) const override;

    bool m_bAscending0 = true;   // the order of the next sort by column 0
    bool m_bAscending1 = false;  // ... by column 1

protected:
    void OnColumnClick(int column) override;
};
