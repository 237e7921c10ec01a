#include "QtTestEnvironment.h"

#include "app/KalmioApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QTemporaryDir *g_home = nullptr;

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_home = new QTemporaryDir;
        setenv("XDG_CONFIG_HOME", (g_home->path() + QStringLiteral("/config")).toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (g_home->path() + QStringLiteral("/data")).toUtf8().constData(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_app";
        static char *argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        CKalmioApp::SetProgramFolder(QStringLiteral(KALMIO_PROGRAM_DIR));
    }
    void TearDown() override
    {
        delete m_app;
        delete g_home;
    }

private:
    QApplication *m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment *const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

QString QtTestEnvironment::DataHome() { return g_home->path() + QStringLiteral("/data"); }
QString QtTestEnvironment::ConfigHome() { return g_home->path() + QStringLiteral("/config"); }

QString QtTestEnvironment::OwnCopyOf(const QString &path)
{
    const QString copy = g_home->path() + QStringLiteral("/") + QFileInfo(path).fileName();
    if (!QFileInfo::exists(copy))
        QFile::copy(path, copy);
    return copy;
}
