#pragma once

#include "app/KalmioApp.h"
#include "app/MainFrame.h"

#include <gtest/gtest.h>

// A started program with nothing open, whose window goes when the test ends.
struct CRunningApp {
    CKalmioApp app;

    CRunningApp() { EXPECT_TRUE(app.InitInstance({})); }
    ~CRunningApp()
    {
        app.MainFrame()->hide();
        app.ExitInstance();
    }
};
