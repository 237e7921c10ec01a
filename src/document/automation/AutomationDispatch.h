#pragma once

#include "document/automation/MemberTable.h"
#include "script/Dispatch.h"
#include "script/Variant.h"

#include <memory>
#include <span>
#include <string>

// The dispatch id of a member name for the macro engine: 0 for the default member, -1
// for no such member.
int FindDispatchId(std::span<const AutomationMember> table, std::string_view name);

// A call's arguments checked against its member's entry and converted by the engine's
// own rules (CInt, CLng, CBool, CStr): an unknown member, a wrong count or a set of what
// cannot be set is refused before the member runs.
class AutomationArguments {
public:
    AutomationArguments(std::span<const AutomationMember> table, int dispatchId, kalmio::script::InvokeKind kind,
                        std::span<kalmio::script::Variant *const> args);

    const AutomationMember &Member() const { return *m_member; }
    int16_t Short(size_t i) const { return m_args[i]->toInteger(); }
    int32_t Long(size_t i) const { return m_args[i]->toLong(); }
    bool Bool(size_t i) const { return m_args[i]->toBool(); }
    float Float(size_t i) const { return m_args[i]->toSingle(); }
    const kalmio::script::Variant &Raw(size_t i) const { return *m_args[i]; }
    std::string String(size_t i) const { return m_args[i]->toUtf8(); }
    kalmio::script::Variant Result(const std::string &text) const;

private:
    const AutomationMember *m_member = nullptr;
    std::span<kalmio::script::Variant *const> m_args;
};

// The application object that the documents' Application and Parent give: the one made
// last that still lives. The program's own lives as long as its main window; nothing
// before it is made.
void SetCurrentApplicationObject(std::weak_ptr<kalmio::script::DispatchObject> application);
std::shared_ptr<kalmio::script::DispatchObject> CurrentApplicationObject();
