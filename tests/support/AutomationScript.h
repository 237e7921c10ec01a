#pragma once

#include "document/automation/AutomationError.h"
#include "script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A script engine with automation objects under global names, run a line at a time.
struct CAutomationScript {
    kalmio::script::test::RecordingHost scriptHost;
    kalmio::script::ScriptEngine engine{scriptHost};
    std::string lastDescription;

    void Add(const char16_t *name, std::shared_ptr<kalmio::script::DispatchObject> object)
    {
        engine.addObject(name, std::move(object));
    }
    // Runs code; the error number it ended with (0 when none).
    int Run(const std::string &code)
    {
        const kalmio::script::ScriptError error = engine.addCode(kalmio::script::utf8ToUtf16(code));
        lastDescription = kalmio::script::utf16ToUtf8(error.description);
        return error.number;
    }
    // The value of a VBScript expression as text.
    std::string Eval(const std::string &expression)
    {
        kalmio::script::Variant result;
        EXPECT_EQ(Run("Function Probe_()\nProbe_ = " + expression + "\nEnd Function"), 0) << lastDescription;
        const kalmio::script::ScriptError error = engine.run(u"Probe_", {}, &result);
        EXPECT_FALSE(error) << kalmio::script::utf16ToUtf8(error.description);
        return result.toUtf8();
    }
    // Runs code and expects it to end with the automation error and its text.
    void ExpectError(const std::string &code, int number)
    {
        EXPECT_EQ(Run(code), number) << code;
        EXPECT_EQ(lastDescription, AutomationErrorText(number)) << code;
    }
};
