#pragma once

#include <memory>
#include <vector>

#include "script/Ast.h"
#include "script/OwnedObject.h"

namespace kalmio::script {

class Interpreter;

// An object made by New from a script's class: its fields, and its members run by the
// interpreter that made it with the instance as Me. Only public members are reached from
// outside; the class's own procedures reach every member by its bare name.
class ClassInstance final : public OwnedObject {
public:
    ClassInstance(Interpreter& interpreter, std::weak_ptr<ObjectKeeper> keeper, const ClassDef& definition);

    const ClassDef& definition() const { return definition_; }
    std::shared_ptr<ClassInstance> self() { return std::static_pointer_cast<ClassInstance>(shared_from_this()); }

    // Dispatch ids: the fields first, then the members.
    int findMember(std::string_view name) const override;
    Variant invoke(int dispatchId, InvokeKind kind, std::span<Variant* const> args) override;
    std::u16string typeName() const override { return definition_.name; }
    void dropContents(std::vector<Variant>& into) override;

    std::vector<Variant> fields;
    bool initialized = false;  // Class_Initialize ended without an error
    bool terminated = false;   // Class_Terminate has run

private:
    BudgetShare share_;
    Interpreter& interpreter_;
    std::weak_ptr<ObjectKeeper> keeper_;
    const ClassDef& definition_;
};

}  // namespace kalmio::script
