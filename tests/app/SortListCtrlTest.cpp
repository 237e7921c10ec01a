// The two-column list of the font-choice dialogs: header clicks, the order of each
// column's first click, stable order of equal items, and selection kept across a sort.
#include "app/lists/SortListCtrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

std::vector<QString> Column(const CSortListCtrl &list, int column)
{
    std::vector<QString> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(list.GetItem(row), column));
    return texts;
}

void ClickHeader(QTreeView &view, int column)
{
    QHeaderView *header = view.header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

class SortListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Faces b, A, a, C differ only in case between A and a; the files sort the other way.
        for (auto [face, file] : {std::pair{"b", "/f/2"}, {"A", "/f/4"}, {"a", "/f/3"}, {"C", "/f/1"}})
            list.InsertItem({QString::fromUtf8(face), QString::fromUtf8(file)});
        list.SortItems(0);
        view.setModel(&list);
        list.AttachHeader(view.header());
        view.resize(300, 200);
        view.show();
    }

    CSortListCtrl list{{QStringLiteral("フォント"), QStringLiteral("リンクファイル")}};
    QTreeView view;
};

TEST_F(SortListCtrlTest, EachColumnsClicksReverseItsOrderStartingAsTheListSays)
{
    using Texts = std::vector<QString>;
    // The owner's first sort is upward; equal faces keep the order they were inserted in.
    EXPECT_EQ(Column(list, 0), (Texts{"A", "a", "b", "C"}));

    ClickHeader(view, 0);  // the face column's first click: downward
    EXPECT_EQ(Column(list, 0), (Texts{"C", "b", "A", "a"}));
    ClickHeader(view, 0);
    EXPECT_EQ(Column(list, 0), (Texts{"A", "a", "b", "C"}));

    ClickHeader(view, 1);  // the file column's first click: upward
    EXPECT_EQ(Column(list, 1), (Texts{"/f/1", "/f/2", "/f/3", "/f/4"}));
    ClickHeader(view, 1);
    EXPECT_EQ(Column(list, 1), (Texts{"/f/4", "/f/3", "/f/2", "/f/1"}));
    ClickHeader(view, 0);  // column 0 goes on from its own last order
    EXPECT_EQ(Column(list, 0), (Texts{"C", "b", "A", "a"}));
}

TEST_F(SortListCtrlTest, TheSelectionStaysOnItsItemAcrossASort)
{
    view.setCurrentIndex(list.index(2, 0));  // "b"
    ClickHeader(view, 1);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(list.GetItem(view.currentIndex().row()).first, QStringLiteral("b"));
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view.selectionModel()->selectedRows()[0].row(), view.currentIndex().row());
}

TEST(SortListCtrl, ManyEqualItemsSortWithoutReorderingInBothDirections)
{
    // Equal items by the hundred would break a sort fed an order that calls equal items
    // greater; they must simply stay as they are.
    CSortListCtrl list{{QStringLiteral("a"), QStringLiteral("b")}};
    for (int i = 0; i < 300; ++i)
        list.InsertItem({i % 2 ? QStringLiteral("SAME") : QStringLiteral("same"), QString::number(i)});
    list.m_bAscending0 = false;
    list.SortItems(0);
    for (int row = 0; row < list.GetItemCount(); ++row)
        ASSERT_EQ(list.GetItem(row).second, QString::number(row));
    list.m_bAscending0 = true;
    list.SortItems(0);
    for (int row = 0; row < list.GetItemCount(); ++row)
        ASSERT_EQ(list.GetItem(row).second, QString::number(row));
}

TEST(SortListCtrl, JapaneseFacesSortByTheirCodePage932Bytes)
{
    // 亜 (889F) stands before 一 (88EA) in code page 932, after it in Unicode; a list view
    // shows the first column.
    CSortListCtrl list{{QStringLiteral("a"), QStringLiteral("b")}};
    list.InsertItem({QStringLiteral("IPA一"), QString()});
    list.InsertItem({QStringLiteral("IPA亜"), QString()});
    list.InsertItem({QStringLiteral("ipa"), QString()});
    list.SortItems(0);
    EXPECT_EQ(Column(list, 0), (std::vector<QString>{"ipa", "IPA亜", "IPA一"}));
    QListView view;
    view.setModel(&list);
    EXPECT_EQ(view.model()->data(view.model()->index(1, 0)).toString(), QStringLiteral("IPA亜"));
}

} // namespace
