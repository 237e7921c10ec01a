/*
 * Drives the EDGE and OFFSET settings dialogs through their real Qt controls, first built directly
 * in the test, then opened by the loaded plug-in libraries. A modal window holds its caller in a
 * nested event loop, so a test arms WhenModalOpens before the blocking call; the timer fires
 * inside that loop, and the action works the controls and closes the window, which lets the call
 * return. Controls are looked up by object name, so renaming one in a dialog breaks these tests.
 * The library tests then read the ini file back, and two of them also convert a square to show
 * that the stored values take effect.
 */
#include "FilterPlugin.h"
#include "filters/EDGE/EdgeSettingsDlg.h"
#include "filters/OFFSET/OffsetSettingsDlg.h"
#include "platform/PrivateProfile.h"
#include "platform/ReadOnlyFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// The host's QApplication, which the plug-ins' dialogs run on.
void EnsureApplication() {
    // QApplication keeps references to argc and argv, so they must live as long as it does. Being
    // static, it is built on the first call and reused by every later test; a process may have
    // only one.
    static int argc = 1;
    static char name[] = "test_filters";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// Runs action on the first modal window that opens from now on (a dialog, a message box).
void WhenModalOpens(std::function<void(QWidget *)> action) {
    // Polls every 5 ms, because the window does not exist yet when the action is armed.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before the action runs, which may spin an event loop of its own and would
            // otherwise be entered again. The timer is deleted later because this is its own
            // signal.
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start(5);
}

template <class Control>
Control *Find(QWidget *dialog, const char *name) {
    Control *control = dialog->findChild<Control *>(QLatin1String(name));
    // An ASSERT cannot be used in a function that returns a value, so a missing control is
    // reported here by name.
    EXPECT_NE(control, nullptr) << name;
    return control;
}

class SettingsDialog : public ::testing::Test {
protected:
    // Qt needs the application before the first widget is constructed.
    void SetUp() override { EnsureApplication(); }
};

TEST_F(SettingsDialog, EdgeShowsItsSettingsAndPutsBackTheDefaults) {
    CEdgeSettingsDlg dialog({1, 300, 100, 12});
    EXPECT_EQ(dialog.GetSettings(), (EdgeSettings{1, 300, 100, 12}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("角立ての環境設定　Ver1.0"));

    Find<QPushButton>(&dialog, "defaults")->click();
    EXPECT_EQ(dialog.GetSettings(), EdgeSettings{});

    // The spin boxes keep to 1..512.
    Find<QSpinBox>(&dialog, "offset")->setValue(600);
    Find<QSpinBox>(&dialog, "off")->setValue(0);
    // The fields are direction, on, off, offset: 2 and 120 are the defaults just restored, 0 was
    // raised to 1 and 600 lowered to 512.
    EXPECT_EQ(dialog.GetSettings(), (EdgeSettings{2, 120, 1, 512}));
}

TEST_F(SettingsDialog, EdgeRefusesAnOnCurveDistanceNotBeyondTheOffCurveOne) {
    CEdgeSettingsDlg dialog(EdgeSettings{});
    // Shown without exec(), so the dialog is not modal itself and the message box is the modal
    // window the timer finds.
    dialog.show();
    // The default off-curve distance is 40, so 40 tests the equal case, which is refused, and 41
    // below is the smallest value accepted.
    Find<QSpinBox>(&dialog, "on")->setValue(40);
    QString shown;
    WhenModalOpens([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
    dialog.accept();
    EXPECT_EQ(shown, QStringLiteral("オンカーブ点位置はオフカーブ点位置より大きくしてください。"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    Find<QSpinBox>(&dialog, "on")->setValue(41);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SettingsDialog, OffsetShowsItsSettingsWithTheTextsOfItsSide) {
    COffsetSettingsDlg slim(OffsetSide::Inward, {3, 1, 1});
    EXPECT_EQ(slim.GetSettings(), (OffsetSettings{3, 1, 1}));
    EXPECT_EQ(slim.windowTitle(), QStringLiteral("細字の環境設定"));
    EXPECT_EQ(Find<QCheckBox>(&slim, "modifySize")->text(),
              QStringLiteral("全体にやせた分だけサイズを大きくする(&M)"));

    COffsetSettingsDlg bold(OffsetSide::Outward, {9, 5, 0});  // held to 4 and both
    EXPECT_EQ(bold.GetSettings(), (OffsetSettings{4, 2, 0}));
    EXPECT_EQ(bold.windowTitle(), QStringLiteral("太字の環境設定"));
    EXPECT_EQ(bold.findChild<QGroupBox *>()->title(), QStringLiteral("肥満の方向(&D)"));

    // One radio at a time.
    Find<QRadioButton>(&bold, "direction0")->click();
    // Direction 5 was held to 2, so this radio was the checked one before the click.
    EXPECT_FALSE(Find<QRadioButton>(&bold, "direction2")->isChecked());
    Find<QSlider>(&bold, "distanceRate")->setValue(1);
    EXPECT_EQ(bold.GetSettings(), (OffsetSettings{1, 0, 0}));
}

// FLT_SetEnvironment through the loaded library: the dialog opens on the host's
// application, and OK stores the settings in the plug-in's ini file.
TEST_F(SettingsDialog, EdgeStoresWhatTheUserConfirms) {
    CFilterPlugin plugin("EDGE");
    QWidget mainWindow;
    QWidget *owner = &mainWindow;
    WhenModalOpens([&](QWidget *dialog) {
        EXPECT_EQ(dialog->parentWidget(), nullptr);  // not owned by the host's window
        EXPECT_EQ(Find<QSpinBox>(dialog, "on")->value(), 120);
        Find<QRadioButton>(dialog, "direction0")->click();
        Find<QSpinBox>(dialog, "offset")->setValue(9);
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_NE(plugin.SetEnvironment(owner), 0);

    // The fallback of -1 tells a missing key from a stored 0, which Direction needs here. On and
    // Off are written too, though the user left them alone.
    const CPrivateProfile ini(plugin.GetSettingsPath());
    EXPECT_EQ(ini.GetInt("Environment", "Direction", -1), 0);
    EXPECT_EQ(ini.GetInt("Environment", "On", -1), 120);
    EXPECT_EQ(ini.GetInt("Environment", "Off", -1), 40);
    EXPECT_EQ(ini.GetInt("Environment", "Offset", -1), 9);

    const CFilterPlugin::Result result =
        plugin.Apply(Contour({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}));
    // Each of the four corners becomes three points; the first lies 9 below the baseline, the
    // offset just stored.
    ASSERT_EQ(result.points.size(), 12u);
    EXPECT_EQ(int{result.points[0].y}, -9);
}

TEST_F(SettingsDialog, OffsetStoresWhatTheUserConfirmsAndNothingOnCancel) {
    for (const char *library : {"SLIM", "BOLD"}) {
        SCOPED_TRACE(library);
        CFilterPlugin plugin(library);
        // A rate above the range, which the dialog shows as 4. Direction is left out, so its
        // absence after the cancel shows that nothing was written.
        plugin.WriteSettings("[Environment]\nDistanceRate=9\n");
        QWidget mainWindow;
        WhenModalOpens([&](QWidget *dialog) {
            EXPECT_EQ(dialog->parentWidget(), &mainWindow);
            EXPECT_EQ(Find<QSlider>(dialog, "distanceRate")->value(), 4);
            static_cast<QDialog *>(dialog)->reject();
        });
        EXPECT_EQ(plugin.SetEnvironment(&mainWindow), 0);
        EXPECT_EQ(CPrivateProfile(plugin.GetSettingsPath()).GetInt("Environment", "Direction", -1),
                  -1);

        WhenModalOpens([&](QWidget *dialog) {
            Find<QSlider>(dialog, "distanceRate")->setValue(3);
            Find<QRadioButton>(dialog, "direction1")->click();
            Find<QCheckBox>(dialog, "modifySize")->setChecked(true);
            static_cast<QDialog *>(dialog)->accept();
        });
        EXPECT_NE(plugin.SetEnvironment(nullptr), 0);
        const CPrivateProfile ini(plugin.GetSettingsPath());
        EXPECT_EQ(ini.GetInt("Environment", "DistanceRate", -1), 3);
        EXPECT_EQ(ini.GetInt("Environment", "Direction", -1), 1);
        EXPECT_EQ(ini.GetInt("Environment", "ModifySize", -1), 1);
    }
}

// An installed program's Filter folder cannot be written: the settings the user confirms go
// to the user's own folder, and are read from there from then on.
TEST_F(SettingsDialog, OffsetKeepsSettingsInTheUserFolderWhenTheFilterFolderIsReadOnly) {
    CFilterPlugin plugin("SLIM");
    plugin.WriteSettings("[Environment]\nDistanceRate=3\nDirection=2\n");
    // A sibling of the plug-in's folder, such as X-config beside X, so it stays writable while
    // that folder is not.
    const std::filesystem::path config = plugin.GetFolder().parent_path() /
                                         (plugin.GetFolder().filename().string() + "-config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    {
        CReadOnlyFolder readOnly(QString::fromStdString(plugin.GetFolder().string()));
        WhenModalOpens([&](QWidget *dialog) {
            // No user file exists yet, so the dialog still starts from the ini in the plug-in's
            // folder.
            EXPECT_EQ(Find<QSlider>(dialog, "distanceRate")->value(), 3);
            Find<QSlider>(dialog, "distanceRate")->setValue(1);
            static_cast<QDialog *>(dialog)->accept();
        });
        EXPECT_NE(plugin.SetEnvironment(nullptr), 0);
    }
    const CPrivateProfile user(config / "Kalmio" / "Filter" / "SLIM.ini");
    EXPECT_EQ(user.GetInt("Environment", "DistanceRate", -1), 1);
    EXPECT_EQ(CPrivateProfile(plugin.GetSettingsPath()).GetInt("Environment", "DistanceRate", -1),
              3);

    // u = 1024 × 1 / 256 = 4.
    const CFilterPlugin::Result result =
        plugin.Apply(Contour({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}));
    ASSERT_EQ(result.points.size(), 4u);
    // The folder's rate of 3 would give 1024 × 3 / 256 = 12, so 4 shows that the user's file was
    // read. Both coordinates move because Direction is still 2.
    EXPECT_EQ(int{result.points[0].x}, 4);
    EXPECT_EQ(int{result.points[0].y}, 4);
    // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
    std::error_code error;
    std::filesystem::remove_all(config, error);
}

}  // namespace
