#pragma once

#include "script/Dispatch.h"

#include <functional>
#include <memory>

class CMainFrame;

// The object a macro reaches under its object name ("Application"); null when none.
using MacroApplicationProvider = std::function<std::shared_ptr<kalmio::script::DispatchObject>()>;

// Tools' run macro (33101: the macro dialog, then the run, then the error dialog when it
// failed) and stop macro (33104) on the main frame.
void RegisterMacroCommands(CMainFrame &frame, MacroApplicationProvider application);

// The run of the macro dialog's choice: the dialog, the run and its report.
void OnRunMacro(CMainFrame &frame, const MacroApplicationProvider &application);
