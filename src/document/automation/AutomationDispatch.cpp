/*
 * Connects the script engine's calls to the automation member tables: a name is resolved to a
 * dispatch id, and the id is then used to check the call's arguments. It also keeps a non-owning
 * reference to the current application object.
 */
#include "document/automation/AutomationDispatch.h"

#include "script/ScriptError.h"
#include "script/Utf16.h"

using namespace kalmio::script;

int FindDispatchId(std::span<const AutomationMember> table, std::string_view name)
{
    if (name.empty())
        return 0;
    const AutomationMember *member = FindAutomationMember(table, name);
    return member ? member->dispatchId : -1;
}

// The argument span is only viewed, not copied, so the caller's variants must outlive this object.
AutomationArguments::AutomationArguments(std::span<const AutomationMember> table, int dispatchId, InvokeKind kind,
                                         std::span<Variant *const> args)
    : m_member(FindAutomationMember(table, dispatchId)), m_args(args)
{
    if (!m_member)
        raiseError(error::MemberNotSupported);
    if (kind == InvokeKind::Put && (!m_member->isProperty || m_member->readOnly))
        raiseError(error::IllegalAssignment);
    // A set carries the new value as one extra argument. With two declared arguments, one of them
    // optional, a call may pass 1 or 2 and a set 2 or 3. The lower bound is tested by addition
    // because an unsigned subtraction could wrap.
    const size_t most = m_member->arguments.size() + (kind == InvokeKind::Put ? 1 : 0);
    if (args.size() > most || args.size() + m_member->optionalArguments < most)
        raiseError(error::WrongArgumentCount);
}

Variant AutomationArguments::Result(const std::string &text) const
{
    return Variant::string(utf8ToUtf16(text));
}

namespace {
// Weak, so this never prolongs the application's life; once the object is gone, lock() gives an
// empty pointer.
std::weak_ptr<DispatchObject> g_currentApplication;
}

void SetCurrentApplicationObject(std::weak_ptr<DispatchObject> application)
{
    g_currentApplication = std::move(application);
}

std::shared_ptr<DispatchObject> CurrentApplicationObject() { return g_currentApplication.lock(); }
