#pragma once

#include <string>

namespace kalmio::script {

// What the engine asks of the program that runs a script.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // MsgBox: `buttons` holds the vb button, icon and default-button constants; returns
    // the vb result constant (vbOK = 1 ... vbNo = 7). An empty title means the host's own.
    virtual int msgBox(const std::u16string& prompt, int buttons, const std::u16string& title) = 0;
    // InputBox: the text typed, or an empty string when the user cancelled.
    virtual std::u16string inputBox(const std::u16string& prompt, const std::u16string& title,
                                    const std::u16string& defaultText) = 0;
    // Asked before every statement; true ends the run with error 3000, which the script
    // cannot catch.
    virtual bool stopRequested() { return false; }
    // A host whose stop request is a flag that lives as long as the host may give it
    // here: the engine then reads it before every statement instead of asking.
    virtual const bool* stopFlag() const { return nullptr; }
    // Called every few thousand statements so that the host can keep its windows painted.
    virtual void keepAlive() {}
};

}  // namespace kalmio::script
