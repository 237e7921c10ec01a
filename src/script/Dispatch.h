#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/ScriptError.h"

namespace kalmio::script {

class Variant;

enum class InvokeKind {
    Get,  // read a property or call a method (its result may be ignored)
    Put,  // assign a property; the value is the last argument
};

// A host object that scripts reach by name (Application.OpenFile) or through a value.
//
// Contract:
// - findMember matches names without regard to case and returns the member's dispatch id,
//   or -1 when the object has no such member (the engine then raises 438). Id 0 is the
//   default member, used when a script evaluates the object itself or indexes it. The
//   answer for a name never changes while the object lives: the engine keeps it.
// - invoke runs a member with the arguments in the order written. Each argument points at
//   the script's own variable when the script passed a variable (a member may store an out
//   value there, as a by-reference argument), else at a temporary. For Put the new value is
//   the last argument.
// - Failures are raised by throwing ScriptException with the member's own error number and
//   description (the engine adds the line); the script's On Error can catch them.
class DispatchObject {
public:
    virtual ~DispatchObject() = default;
    virtual int findMember(std::string_view name) const = 0;
    virtual Variant invoke(int dispatchId, InvokeKind kind, std::span<Variant* const> args) = 0;
    // The name TypeName gives.
    virtual std::u16string typeName() const { return u"Object"; }
    // What For Each goes through, or false when the object is no collection.
    virtual bool enumerate(std::vector<Variant>& /*items*/) { return false; }
};

}  // namespace kalmio::script
