/*
 * Holds the table that turns an error number into its message, and the two functions through which
 * an error is thrown as a ScriptException. The one-argument raiseError looks its text up in the
 * table; the other takes the caller's text. Both leave the line at 0 for the engine to fill in,
 * and neither returns.
 */
#include "script/ScriptError.h"

#include <utility>

namespace kalmio::script {

// Falls through to an empty string for a number outside the table, so a caller can tell a number
// without a standard text from one that has it.
std::u16string standardErrorDescription(int number)
{
    // The literals must agree with the constants in namespace error: error::TypeMismatch is 13 and
    // has to find "Type mismatch" here. A constant added there without a case here would be raised
    // with an empty description.
    switch (number) {
    case 5: return u"Invalid procedure call or argument";
    case 6: return u"Overflow";
    case 7: return u"Out of memory";
    case 9: return u"Subscript out of range";
    case 10: return u"This array is fixed or temporarily locked";
    case 11: return u"Division by zero";
    case 13: return u"Type mismatch";
    case 28: return u"Out of stack space";
    case 35: return u"Sub or Function not defined";
    case 51: return u"Internal error";
    case 91: return u"Object variable not set";
    case 92: return u"For loop not initialized";
    case 94: return u"Invalid use of Null";
    case 424: return u"Object required";
    case 429: return u"ActiveX component can't create object";
    case 438: return u"Object doesn't support this property or method";
    case 450: return u"Wrong number of arguments or invalid property assignment";
    case 451: return u"Object not a collection";
    case 500: return u"Variable is undefined";
    case 501: return u"Illegal assignment";
    case 506: return u"Class not defined";
    case 505: return u"Invalid or unqualified reference";
    // From here to 1057 the texts describe code that does not parse, while the lower numbers
    // describe failures of a running script.
    case 1002: return u"Syntax error";
    case 1005: return u"Expected '('";
    case 1006: return u"Expected ')'";
    case 1010: return u"Expected identifier";
    case 1011: return u"Expected '='";
    case 1012: return u"Expected 'If'";
    case 1013: return u"Expected 'To'";
    case 1014: return u"Expected 'End'";
    case 1015: return u"Expected 'Function'";
    case 1016: return u"Expected 'Sub'";
    case 1017: return u"Expected 'Then'";
    case 1018: return u"Expected 'Wend'";
    case 1019: return u"Expected 'Loop'";
    case 1020: return u"Expected 'Next'";
    case 1021: return u"Expected 'Case'";
    case 1022: return u"Expected 'Select'";
    case 1023: return u"Expected expression";
    case 1024: return u"Expected statement";
    case 1025: return u"Expected end of statement";
    case 1026: return u"Expected integer constant";
    case 1027: return u"Expected 'While' or 'Until'";
    case 1029: return u"Expected 'With'";
    case 1031: return u"Invalid number";
    case 1032: return u"Invalid character";
    case 1033: return u"Unterminated string constant";
    case 1038: return u"'loop' without 'do'";
    case 1039: return u"Invalid 'exit' statement";
    case 1040: return u"Invalid 'for' loop control variable";
    case 1041: return u"Name redefined";
    case 1044: return u"Cannot use parentheses when calling a Sub";
    case 1045: return u"Expected literal constant";
    case 1046: return u"Expected 'In'";
    case 1047: return u"Expected 'Class'";
    case 1048: return u"Must be defined inside a Class";
    case 1049: return u"Expected Let or Set or Get in property declaration";
    case 1050: return u"Expected 'Property'";
    case 1052: return u"Cannot have multiple default property/method in a Class";
    case 1053: return u"Class initialize or terminate do not have arguments";
    case 1054: return u"Property Set or Let must have at least one argument";
    case 1055: return u"Unexpected 'Next'";
    case 1057: return u"'Default' specification must also specify 'Public'";
    // The number a stop request from the host ends a run with. This is the one text outside ASCII,
    // so the file's encoding has to survive editing.
    case 3000: return u"ユーザにより中止されました。";
    default: return {};
    }
}

void raiseError(int number)
{
    // The source is the same whatever the number is; an object that wants its own source name has
    // to throw a ScriptException itself.
    throw ScriptException{number, standardErrorDescription(number), u"Microsoft VBScript runtime error", 0};
}

// For a caller with a more precise text than the table's. The number is not checked against the
// table, so a host's own numbers work too.
void raiseError(int number, std::u16string description)
{
    throw ScriptException{number, std::move(description), u"Microsoft VBScript runtime error", 0};
}

}  // namespace kalmio::script
