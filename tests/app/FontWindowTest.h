#pragma once

#include "app/CommandRouter.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"

#include "QtTestEnvironment.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

// The program started with the font of the derived test's FontPath open in one
// character window, whose frame is frame. A system font is given as
// QtTestEnvironment::OwnCopyOf(path), so that nothing the test does reaches the system's
// own file (an installed font is one the program treats apart).
class FontWindowTest : public ::testing::Test {
protected:
    virtual QString FontPath() const = 0;

    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->show();
        app.OpenFontFile(QtTestEnvironment::OwnCopyOf(FontPath()));
        ASSERT_NE(app.FontDocument(), nullptr);
        QApplication::processEvents();
        QMdiSubWindow *child = app.MainFrame()->MdiArea()->activeSubWindow();
        frame = child ? dynamic_cast<CChildFrame *>(child->widget()) : nullptr;
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        app.MainFrame()->hide();
        app.ExitInstance();
    }
    CGlyphEditState &Record() { return *frame->EditView()->Record(); }
    bool Enabled(int id) { return app.MainFrame()->Router()->Update(id).m_bEnabled; }
    bool Send(int id) { return app.MainFrame()->SendCommand(id); }

    CKalmioApp app;
    CChildFrame *frame = nullptr;
};
