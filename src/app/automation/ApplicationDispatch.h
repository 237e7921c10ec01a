#pragma once

#include "app/automation/KalmioAutoProxy.h"
#include "document/automation/MemberTable.h"
#include "script/Dispatch.h"

#include <memory>
#include <span>

// The application object's members in dispatch order; the default member (id 0) is Name.
std::span<const AutomationMember> ApplicationMembers();

// The application object for the macro engine. The documents it hands out are the
// document members' own objects; Application and Parent give this object itself.
// The instance's one is CurrentApplicationObject() (document/automation/AutomationDispatch.h).
class CApplicationDispatch : public kalmio::script::DispatchObject,
                             public std::enable_shared_from_this<CApplicationDispatch> {
public:
    // Makes an object over site and makes it the current application object.
    static std::shared_ptr<CApplicationDispatch> Create(IAutomationAppSite &site);

    int findMember(std::string_view name) const override;
    kalmio::script::Variant invoke(int dispatchId, kalmio::script::InvokeKind kind,
                                   std::span<kalmio::script::Variant *const> args) override;
    std::u16string typeName() const override { return u"Application"; }

    CKalmioAutoProxy &Proxy() { return m_proxy; }

private:
    explicit CApplicationDispatch(IAutomationAppSite &site) : m_proxy(site) {}

    CKalmioAutoProxy m_proxy;
};
