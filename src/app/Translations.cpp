/*
 * Two translators are stacked on the application: Qt's Japanese catalogue and, above it, a small
 * fixed table for standard button texts. A text the table does not know falls through to the
 * catalogue.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The standard buttons' texts as the program's message boxes write them; Qt's own
// translation gives full-width forms.
class CSystemButtonTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // No catalogue file is loaded into this class, so the inherited test would report it as empty.
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return {};
        static const struct { const char *source, *text; } kTexts[] = {
            {"OK", "OK"},          {"Cancel", "ｷｬﾝｾﾙ"},      {"Help", "ﾍﾙﾌﾟ(&H)"},
            {"&Yes", "はい(&Y)"}, {"&No", "いいえ(&N)"}, {"Apply", "適用(&A)"},
            {"Close", "閉じる"},
        };
        for (const auto &entry : kTexts)
            if (qstrcmp(sourceText, entry.source) == 0)
                return QString::fromUtf8(entry.text);
        // A null string means no translation here, and Qt goes on to the next translator.
        return {};
    }
};

} // namespace

void InstallJapaneseTranslations()
{
    static bool installed = false;
    auto *application = QCoreApplication::instance();
    // A call made before the application exists leaves the flag unset, so a later call can still
    // install.
    if (installed || !application)
        return;
    installed = true;
    auto *qt = new QTranslator(application);
    if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Installed last, so it is asked first.
    QCoreApplication::installTranslator(new CSystemButtonTexts(application));
}
