/*
 * Test doubles for the script engine: a host that logs prompts and returns preset answers, and a
 * dispatch object whose members succeed, write to their arguments or throw. A member name is
 * resolved to an id by findMember, and invoke then switches on that id. Tests set the public
 * fields before running a script and read the logs and counters afterwards.
 */
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/ScriptEngine.h"
#include "script/Utf16.h"

namespace kalmio::script::test {

// Records what scripts show and answers with set values. A stop is requested once
// `stopAfterChecks` stop checks have passed (-1: never).
struct RecordingHost : ScriptHost {
    std::vector<std::string> shown;  // MsgBox prompts, UTF-8
    std::vector<int> buttons;
    int msgBoxAnswer = 1;
    std::u16string inputAnswer;
    long stopAfterChecks = -1;
    long checks = 0;
    int keepAlives = 0;

    int msgBox(const std::u16string& prompt, int b, const std::u16string&) override
    {
        shown.push_back(utf16ToUtf8(prompt));
        buttons.push_back(b);
        return msgBoxAnswer;
    }
    std::u16string inputBox(const std::u16string& prompt, const std::u16string&, const std::u16string&) override
    {
        // The prefix tells input prompts from message boxes in the shared list. No entry goes into
        // buttons, so after an input box the indexes of the two lists no longer match.
        shown.push_back("input:" + utf16ToUtf8(prompt));
        return inputAnswer;
    }
    // Checks are counted only while a limit is set. With stopAfterChecks at 2, the first two calls
    // return false and the third and later ones true.
    bool stopRequested() override { return stopAfterChecks >= 0 && ++checks > stopAfterChecks; }
    void keepAlive() override { ++keepAlives; }
};

// A host object like the automation objects: a default member, properties, methods,
// out arguments and the members' own errors.
class MockObject : public DispatchObject {
public:
    // The values double as indexes into the names table in findMember, so both must keep the same
    // order, with Count last as the loop bound.
    enum Member { Name, Value, Twice, GetPoint2, Fail, Next, Child, Crash, Count };
    int value = 0;
    int nextCalls = 0;
    bool stop = false;  // Next raises 3000 while set, as the navigation members do
    bool nameCrashes = false;  // the default member fails with a C++ exception
    std::shared_ptr<MockObject> child;

    int findMember(std::string_view name) const override
    {
        static const char* names[] = {"name", "value", "twice", "getpoint2", "fail", "next", "child", "crash"};
        if (name.empty())
            return Name;
        for (int i = 0; i < Count; ++i)
            if (sameName(name, names[i]))
                return i;
        return -1;
    }

    Variant invoke(int id, InvokeKind kind, std::span<Variant* const> args) override
    {
        if (kind == InvokeKind::Put) {
            if (id != Value)
                raiseError(1002, u"read-only");
            // The assigned value is taken from the last argument, so a Put on Value needs at least
            // one.
            value = args.back()->toLong();
            return {};
        }
        switch (id) {
        case Name:
            if (nameCrashes)
                throw std::runtime_error("host failure");
            return Variant::string(u"Mock");
        case Value: return Variant::longValue(value);
        case Twice: return Variant::longValue(args[0]->toLong() * 2);
        case GetPoint2:
            if (args.size() != 4)
                raiseError(450);
            if (args[0]->toLong() != 0)
                throw ScriptException{2008, u"指定されたインデックスに点はありません。", u"Kalmio", 0};
            *args[1] = Variant::integer(10);
            *args[2] = Variant::integer(-20);
            *args[3] = Variant::integer(3);
            return {};
        case Fail: throw ScriptException{2003, u"既存の輪郭が閉じていなければなりません。", u"Kalmio", 0};
        case Next:
            // Counted before the stop test, so calls that raise 3000 are included.
            ++nextCalls;
            if (stop)
                throw ScriptException{3000, u"ユーザにより中止されました。", u"Kalmio", 0};
            return {};
        case Child: return Variant::object(child);
        case Crash: throw std::runtime_error("host failure");
        }
        return {};
    }
    std::u16string typeName() const override { return u"MockObject"; }
};

}  // namespace kalmio::script::test
