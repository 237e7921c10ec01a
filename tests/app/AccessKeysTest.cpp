// Each page of the property sheets and the new-font wizard answers an Alt key with one
// control: two labels or buttons on view at once never share an access key.
#include "app/Translations.h"
#include "app/charinfo/CharInfoSheet.h"
#include "app/fontinfo/FontInfoSheet.h"
#include "app/newfont/NewFontSheet.h"
#include "app/options/OptionSheet.h"

#include "ScriptedBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The access keys of what the dialog shows now, each with the texts that carry it.
std::map<QKeySequence, QStringList> VisibleAccessKeys(QWidget &dialog)
{
    std::map<QKeySequence, QStringList> keys;
    auto add = [&keys](const QString &text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys[key] << text;
    };
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button->text());
        else if (auto *label = qobject_cast<QLabel *>(widget))
            add(label->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            add(group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    return keys;
}

// Fails with the texts of every key that more than one of them carries.
void ExpectNoSharedKeys(QWidget &dialog, const QString &where)
{
    QApplication::processEvents();
    for (const auto &[key, texts] : VisibleAccessKeys(dialog))
        EXPECT_EQ(texts.size(), 1) << where.toStdString() << ": " << key.toString().toStdString() << " on "
                                   << texts.join(QStringLiteral(" | ")).toStdString();
}

void ExpectEveryTabAnswersOnce(CPropertySheet &sheet, QTabWidget &tabs, const QString &name)
{
    sheet.show();
    for (int i = 0; i < tabs.count(); ++i) {
        tabs.setCurrentIndex(i);
        ExpectNoSharedKeys(sheet, name + QStringLiteral(" / ") + tabs.tabText(i));
    }
    sheet.hide();
}

} // namespace

TEST(AccessKeys, EveryPageOfTheSheetsAndTheWizardAnswersEachKeyOnce)
{
    // The wizard's own buttons come from the program's translations.
    InstallJapaneseTranslations();
    ScriptedBoxes boxes;

    CCharInfoValues charFields;
    CSetCharInfoSheet charSheet{charFields, [] {}};
    ExpectEveryTabAnswersOnce(charSheet, *charSheet.Tabs(), QStringLiteral("character"));

    CFontInfoValues fontFields;
    fontFields.ascent = 880;
    fontFields.descent = 144;
    fontFields.familyJ = fontFields.familyE = "Test";
    fontFields.copyrightJ = fontFields.copyrightE = "Tester";
    fontFields.version = "1.00";
    CFontInfoSheet fontSheet{QStringLiteral("font"), fontFields, [] {}};
    fontSheet.m_bSavable = true;
    ExpectEveryTabAnswersOnce(fontSheet, *fontSheet.Tabs(), QStringLiteral("font"));

    CEditOptionValues optionFields;
    optionFields.gridSize = 4;
    optionFields.pointLimit = {-1024, 4096, -1024, 2048};
    COptionSheet optionSheet{optionFields, [] {}};
    ExpectEveryTabAnswersOnce(optionSheet, *optionSheet.Tabs(), QStringLiteral("options"));

    CNewFontSheet wizard;
    NewFontSettings values;
    values.familyJ = values.familyE = "Test";
    values.copyrightJ = values.copyrightE = "Tester";
    values.version = "1.0";
    wizard.SetValues(values);
    wizard.show();
    for (int page = 0; page < 4; ++page) {
        ASSERT_EQ(wizard.currentId(), page);
        ExpectNoSharedKeys(wizard, QStringLiteral("wizard page %1").arg(page));
        wizard.next();
    }
    EXPECT_TRUE(boxes.asked.empty()) << "every page's values may leave it";
}
