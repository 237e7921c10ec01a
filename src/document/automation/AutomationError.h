#pragma once

#include <string>

// Errors of the automation members, raised as script exceptions whose number is the code,
// so that a macro reads it as Err.Number and the bus names it E<code>.
namespace automation_error {
// The application object's
inline constexpr int DocumentAlreadyOpen = 1000;
inline constexpr int OpenFailed = 1001;
inline constexpr int BadArgument = 1002;
inline constexpr int FaceNotInstalled = 1003;
inline constexpr int NotGaijiFile = 1005;
inline constexpr int GaijiCopyFailed = 1006;
inline constexpr int DefaultGaijiMissing = 1007;
inline constexpr int NoGaijiLink = 1008;
inline constexpr int LinkWriteFailed = 1009;
// The document's
inline constexpr int ContourNotClosedForStart = 2001;
inline constexpr int ContourTooShortForEnd = 2002;
inline constexpr int ContourOpen = 2003;
inline constexpr int BadFilterName = 2004;
inline constexpr int NotForThisChar = 2005;
inline constexpr int InvalidChar = 2006;
inline constexpr int EmptyOutline = 2007;
inline constexpr int NoSuchPoint = 2008;
inline constexpr int NoSuchChar = 2009;
inline constexpr int OutOfRange = 2010;
inline constexpr int BadCodeKind = 2011;
inline constexpr int OpenFileNotGaiji = 2012;
inline constexpr int NotSavable = 2013;
inline constexpr int NotEditWindow = 2014;
inline constexpr int SaveFailed = 2015;
inline constexpr int CsvFailed = 2016;
inline constexpr int FilterFailed = 2017;
inline constexpr int UserStopped = 3000;
inline constexpr int RelativePath = 1004;
}  // namespace automation_error

// The description of an automation error code; empty for a code it does not know.
const char *AutomationErrorText(int code);
// Throws kalmio::script::ScriptException with code and its description.
[[noreturn]] void RaiseAutomationError(int code);
// The same with a description of the failure's own (UTF-8), e.g. a plug-in's message.
[[noreturn]] void RaiseAutomationError(int code, const std::string &description);
