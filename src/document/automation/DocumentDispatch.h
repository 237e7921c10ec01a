#pragma once

#include "document/automation/DocumentAutomation.h"
#include "document/automation/MemberTable.h"
#include "script/Dispatch.h"

#include <span>

// The document members in dispatch order; the default member (id 0) is Name.
std::span<const AutomationMember> DocumentMembers();

// The document members for the macro engine.
class CDocumentDispatch : public kalmio::script::DispatchObject {
public:
    explicit CDocumentDispatch(CDocumentAutomation facade) : m_facade(std::move(facade)) {}

    int findMember(std::string_view name) const override;
    kalmio::script::Variant invoke(int dispatchId, kalmio::script::InvokeKind kind,
                                   std::span<kalmio::script::Variant *const> args) override;
    std::u16string typeName() const override { return u"Document"; }

private:
    CDocumentAutomation m_facade;
};
