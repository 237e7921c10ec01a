/*
 * Holds the number, description and source of one error and offers them to scripts by dispatch id.
 * set copies them from an exception and clear resets them. Raise leaves them alone: it builds a
 * new exception and throws it, so the fields change only if set is then called with it.
 */
#include "script/ErrObject.h"

#include <array>

#include "script/Utf16.h"

namespace kalmio::script {

namespace {

// Each value is the member's dispatch id and its position in kMembers, so the orders must match.
enum Member { Number, Description, Source, Clear, Raise, HelpFile, HelpContext };
constexpr std::array<const char*, 7> kMembers = {"number", "description", "source", "clear",
                                                 "raise", "helpfile", "helpcontext"};

}  // namespace

int ErrObject::findMember(std::string_view name) const
{
    // Number is id 0, the default member, so Err used as a value gives the error number.
    if (name.empty())
        return Number;
    for (size_t i = 0; i < kMembers.size(); ++i)
        if (sameName(name, kMembers[i]))
            return static_cast<int>(i);
    return -1;
}

Variant ErrObject::invoke(int dispatchId, InvokeKind kind, std::span<Variant* const> args)
{
    if (kind == InvokeKind::Put) {
        if (args.size() != 1)
            raiseError(error::WrongArgumentCount);
        const Variant& value = *args[0];
        switch (dispatchId) {
        case Number: number_ = value.toLong(); break;
        case Description: description_ = value.toString(); break;
        case Source: source_ = value.toString(); break;
        // Assignments to the help members are accepted and dropped; reading them gives an empty
        // string and 0.
        case HelpFile:
        case HelpContext: break;
        default: raiseError(error::MemberNotSupported);
        }
        return {};
    }
    switch (dispatchId) {
    case Number: return Variant::longValue(number_);
    case Description: return Variant::string(description_);
    case Source: return Variant::string(source_);
    case HelpFile: return Variant::string({});
    case HelpContext: return Variant::longValue(0);
    case Clear: clear(); return {};
    case Raise: {
        // One to five arguments are allowed, but the fourth and fifth are not read.
        if (args.empty() || args.size() > 5)
            raiseError(error::WrongArgumentCount);
        ScriptException raised;
        raised.number = args[0]->toLong();
        // An Empty argument counts as left out and gets the default.
        raised.source = args.size() > 1 && !args[1]->isEmpty() ? args[1]->toString() : u"Microsoft VBScript runtime error";
        raised.description = args.size() > 2 && !args[2]->isEmpty() ? args[2]->toString()
                                                                    : standardErrorDescription(raised.number);
        // Reached when neither the caller nor the standard table gives a text.
        if (raised.description.empty())
            raised.description = u"Unknown runtime error";
        throw raised;
    }
    default: raiseError(error::MemberNotSupported);
    }
}

void ErrObject::set(const ScriptException& error)
{
    number_ = error.number;
    description_ = error.description;
    source_ = error.source;
}

void ErrObject::clear()
{
    number_ = 0;
    description_.clear();
    source_.clear();
}

}  // namespace kalmio::script
