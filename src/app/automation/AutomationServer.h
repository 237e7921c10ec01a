#pragma once

#include "app/automation/ApplicationDispatch.h"

#include <memory>

class CAutomationBus;
class CKalmioApp;

// The instance's automation: its application object over the running program, handed to
// macros and to other programs on the session bus (when there is one).
class CAutomationServer {
public:
    explicit CAutomationServer(CKalmioApp &app);
    ~CAutomationServer();

    std::shared_ptr<CApplicationDispatch> Application() const { return m_application; }

private:
    std::unique_ptr<IAutomationAppSite> m_site;
    std::shared_ptr<CApplicationDispatch> m_application;
    std::unique_ptr<CAutomationBus> m_bus;
};
