#pragma once

#include "script/Dispatch.h"
#include "script/ScriptError.h"
#include "script/Variant.h"

namespace kalmio::script {

// The script's Err object: the last error that On Error Resume Next passed over.
class ErrObject final : public DispatchObject {
public:
    int findMember(std::string_view name) const override;
    Variant invoke(int dispatchId, InvokeKind kind, std::span<Variant* const> args) override;

    void set(const ScriptException& error);
    void clear();
    int number() const { return number_; }

private:
    int number_ = 0;
    std::u16string description_;
    std::u16string source_;
};

}  // namespace kalmio::script
