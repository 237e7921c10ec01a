/*
 * Resolves a member name to a dispatch id and runs that id through the interpreter, with fields
 * numbered from 0 and the class's other members after them.
 */
#include "script/ClassInstance.h"

#include "script/Interpreter.h"
#include "script/Utf16.h"

namespace kalmio::script {

ClassInstance::ClassInstance(Interpreter& interpreter, std::weak_ptr<ObjectKeeper> keeper, const ClassDef& definition)
    : fields(definition.fields.size()), interpreter_(interpreter), keeper_(std::move(keeper)), definition_(definition)
{
    share_.set(sizeof(ClassInstance) + fields.size() * sizeof(Variant));
}

int ClassInstance::findMember(std::string_view name) const
{
    // An empty name asks for the default member. With 3 fields and defaultMember 1 the id is 4.
    if (name.empty())
        return definition_.defaultMember < 0 ? -1 : static_cast<int>(definition_.fields.size()) + definition_.defaultMember;
    const std::string key = foldName(name);
    if (auto field = definition_.fieldIndex.find(key); field != definition_.fieldIndex.end())
        return definition_.fields[static_cast<size_t>(field->second)].isPublic ? field->second : -1;
    if (auto member = definition_.memberIndex.find(key); member != definition_.memberIndex.end())
        return definition_.members[static_cast<size_t>(member->second)].isPublic
                   ? static_cast<int>(definition_.fields.size()) + member->second
                   : -1;
    return -1;
}

Variant ClassInstance::invoke(int dispatchId, InvokeKind kind, std::span<Variant* const> args)
{
    // The engine that made the object runs its code; once it has closed there is none.
    const std::shared_ptr<ObjectKeeper> keeper = keeper_.lock();
    // interpreter_ is a plain reference, so the keeper must be found alive and not closing before
    // it is used.
    if (!keeper || keeper->closing)
        raiseError(error::ObjectRequired);
    return interpreter_.invokeInstance(*this, dispatchId, kind, args);
}

void ClassInstance::dropContents(std::vector<Variant>& into)
{
    // The moved-from elements stay in the vector, so its size still matches the field ids.
    for (Variant& field : fields)
        into.push_back(std::move(field));
}

}  // namespace kalmio::script
