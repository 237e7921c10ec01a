#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The members an automation object offers, as every front end (the macro engine, the
// session bus) sees them. The table is the one place that names, numbers and types them.

enum class AutomationType { Void, Short, Long, Bool, Float, String, Object, Variant };

struct AutomationMember {
    std::string_view name;
    int dispatchId;
    bool isProperty;
    bool readOnly;                      // properties only
    AutomationType result;              // a property's type, a method's result
    std::vector<AutomationType> arguments;
    // Bit i set: argument i is passed by reference and receives a value (an out argument
    // on the bus).
    unsigned byReference = 0;
    size_t optionalArguments = 0;       // how many of the last arguments a call may leave out
};

// The member of that name (compared without regard to ASCII case) or of that id.
const AutomationMember *FindAutomationMember(std::span<const AutomationMember> table, std::string_view name);
const AutomationMember *FindAutomationMember(std::span<const AutomationMember> table, int dispatchId);
