#pragma once

#include <string>

namespace kalmio::script {

// A runtime error raised inside a script run: by the engine, by a built-in, or by a host
// object's member. Host objects throw it with their own number and description; On Error
// Resume Next can catch it. `line` is filled in by the engine (1-based, 0 = not known).
struct ScriptException {
    int number = 0;
    std::u16string description;
    std::u16string source;
    int line = 0;
};

// VBScript's own messages for its error numbers; an empty string for a number it does not know.
std::u16string standardErrorDescription(int number);

// Raises error `number` with VBScript's own description.
[[noreturn]] void raiseError(int number);
[[noreturn]] void raiseError(int number, std::u16string description);

namespace error {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int ArrayLocked = 10;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStackSpace = 28;
inline constexpr int InternalError = 51;
inline constexpr int ProcedureNotDefined = 35;
inline constexpr int ObjectNotSet = 91;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int ObjectRequired = 424;
inline constexpr int CannotCreateObject = 429;
inline constexpr int MemberNotSupported = 438;
inline constexpr int WrongArgumentCount = 450;
inline constexpr int NotACollection = 451;
inline constexpr int VariableUndefined = 500;
inline constexpr int IllegalAssignment = 501;
inline constexpr int UnqualifiedReference = 505;
inline constexpr int ClassNotDefined = 506;
inline constexpr int SyntaxError = 1002;
inline constexpr int StoppedByUser = 3000;
}  // namespace error

}  // namespace kalmio::script
