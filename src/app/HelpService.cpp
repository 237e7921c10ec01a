/*
 * Looks up help in the HTML files of the program's help folder: topic texts go to a popup, whole
 * pages to one reusable browser window. A topic number leads to its dialog through the help
 * tables, the dialog id names the page file, and the paragraph whose id is the topic holds the
 * text.
 */
#include "app/HelpService.h"

#include "app/KalmioApp.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWidget>

namespace {

CHelpService *g_override = nullptr;

QString ReadPage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

CHelpService &CHelpService::Instance()
{
    static CHelpService service;
    return g_override ? *g_override : service;
}

CHelpService *CHelpService::SetInstance(CHelpService *service)
{
    // Null comes back when the built-in service was active, so passing the result in again
    // restores the earlier state.
    return std::exchange(g_override, service);
}

QString CHelpService::HelpFolder()
{
    return QDir(CKalmioApp::ProgramFolder()).filePath(QStringLiteral("Help"));
}

QString CHelpService::PagePath(int dialogId)
{
    const QString name = dialogId == 0 ? QStringLiteral("index.html") : QStringLiteral("dlg%1.html").arg(dialogId);
    return QDir(HelpFolder()).filePath(name);
}

QString CHelpService::TopicText(uint32_t topic)
{
    const HelpTable *table = FindHelpTableOfTopic(topic);
    const QString page = ReadPage(PagePath(table ? table->dialogId : 0));
    // The lazy group stops at the first closing tag, and the dot option lets a text run over
    // several lines. Topic 2801 is sought in dlg257.html as the paragraph with id t2801.
    const QRegularExpression paragraph(QStringLiteral("<p id=\"t%1\">(.*?)</p>").arg(topic),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = paragraph.match(page);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

void CHelpService::ShowTopic(uint32_t topic, QWidget *control)
{
    if (topic == kNoHelp || !control)
        return;
    QString text = TopicText(topic);
    if (text.isEmpty())
        text = QString::fromUtf8("この項目のヘルプはありません。");
    QWhatsThis::showText(control->mapToGlobal(control->rect().center()), text, control);
}

void CHelpService::ShowPage(int dialogId, QWidget *parent)
{
    // The dialog deletes itself when closed and the guarded pointer then turns null, so the next
    // call builds a new one; while open, it is reused for other pages.
    static QPointer<QDialog> window;
    if (!window)
    {
        window = new QDialog(nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QString::fromUtf8("Kalmio ヘルプ"));
        window->resize(560, 480);
        auto *layout = new QVBoxLayout(window);
        auto *browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("helpBrowser"));
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
    }
    QString path = PagePath(dialogId);
    if (!QFile::exists(path))
        path = PagePath(0);
    window->findChild<QTextBrowser *>(QStringLiteral("helpBrowser"))->setSource(QUrl::fromLocalFile(path));
    if (parent)
        window->move(parent->window()->geometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
}
