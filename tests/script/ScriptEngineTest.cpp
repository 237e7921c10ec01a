/*
 * Runs short scripts through a ScriptEngine and compares the text they show, or the error they end
 * with, against an expected string. In the table-driven part a Case goes through outcome(), which
 * builds a new engine, feeds it the code and flattens the host's recorded prompts and the returned
 * error into one line. The later tests drive the engine directly, because they need several
 * addCode and run calls on one engine, their own limits or a host that interferes. The host has to
 * be constructed before the engine and outlive it, since closing the engine can still run script
 * code that shows prompts.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include "ScriptTestSupport.h"

namespace kalmio::script::test {
namespace {

// Holds bare pointers, which is enough because the cases below are built from string literals;
// those last for the whole program, so copies of a Case stay valid. A string built at run time
// could not be stored here without something else keeping it alive.
struct Case {
    const char* code;
    const char* expected;  // the MsgBox prompts joined by "|", or "error <n> line <l>: <text>"
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter when a
// case fails. Without it the message would show the raw bytes of two pointers instead of the
// script.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.code;
}

// Runs `code` with a MockObject as "Doc" and gives what it showed or how it failed.
std::string outcome(const std::string& code, RecordingHost& host, std::shared_ptr<MockObject> doc = nullptr)
{
    // A new engine for each call keeps the globals, classes and constants of one script from
    // reaching the next. The caller owns the host, so it is still there when the engine is
    // destroyed on return. Prompts shown during that destruction land in host.shown but not in the
    // returned text, which is complete by then.
    ScriptEngine engine(host);
    // The name is bound before the code is added, so scripts can use Doc from their first line. A
    // caller passes its own object to preset it or to inspect it afterwards; otherwise a new one
    // is made, so a value set by one case is not seen by another.
    engine.addObject(u"Doc", doc ? doc : std::make_shared<MockObject>());
    const ScriptError error = engine.addCode(utf8ToUtf16(code));
    std::string shown;
    // Prompts are collected whether or not the script failed, so a case can check what was shown
    // before the error. The separator depends on the text so far being non-empty: prompts "" and
    // "a" give "a", not "|a". A prompt that itself contains "|" looks the same as two prompts.
    for (const std::string& s : host.shown)
        shown += (shown.empty() ? "" : "|") + s;
    // A ScriptError tests as false when the code ran to its end, so this branch is the success
    // path.
    if (!error)
        return shown;
    return shown + (shown.empty() ? "" : "|") + "error " + std::to_string(error.number) + " line " + std::to_string(error.line) + ": " +
           utf16ToUtf8(error.description);
}

// For scripts where the returned text says enough. A test that presets answers or reads counters
// from the host needs the overload above, because this host is gone after the return.
std::string outcome(const std::string& code)
{
    RecordingHost host;
    return outcome(code, host);
}

// An empty fixture shared by the groups of cases below. Each INSTANTIATE_TEST_SUITE_P runs the
// same test body over its own values, and its first argument must be unique for this fixture, as
// it becomes part of the test names.
class ScriptCases : public testing::TestWithParam<Case> {};

TEST_P(ScriptCases, ShowsWhatVBScriptShows)
{
    EXPECT_EQ(outcome(GetParam().code), GetParam().expected);
}

// Conversion to an integer rounds halves to the even neighbour before the range is checked. So
// CInt(2.5) is 2 and CInt(3.5) is 4, CInt(32767.5) becomes 32768 and overflows, while
// CInt(-32768.5) becomes -32768 and fits. The width of a value shows in Hex: -1 is a 16-bit
// Integer and gives FFFF, -1& is a Long and gives FFFFFFFF. Null passes through "+" but counts as
// empty text for "&". The last result, "288204", is the three type codes 2, 8 and 8204 run
// together.
INSTANTIATE_TEST_SUITE_P(Conversions, ScriptCases, testing::Values(
    Case{"MsgBox CInt(2.5) & \" \" & CInt(3.5) & \" \" & CInt(-2.5) & \" \" & CInt(\"12\")", "2 4 -2 12"},
    Case{"MsgBox CLng(1234567.5) & \" \" & CLng(-0.5)", "1234568 0"},
    Case{"x = CInt(32767.5)", "error 6 line 1: Overflow"},
    Case{"x = CInt(-32768.5)\nMsgBox x", "-32768"},
    Case{"x = CLng(2147483648)", "error 6 line 1: Overflow"},
    Case{"x = CInt(\"abc\")", "error 13 line 1: Type mismatch"},
    Case{"MsgBox CDbl(\" 1.5e3 \") & \" \" & CDbl(\"&HFF\") & \" \" & CDbl(True)", "1500 255 -1"},
    Case{"MsgBox CStr(0.1 + 0.2) & \" \" & CStr(1 / 3) & \" \" & CStr(1E+20) & \" \" & 1E-5", "0.3 0.333333333333333 1E+20 1E-05"},
    Case{"MsgBox CBool(\"true\") & \" \" & CBool(0) & \" \" & CBool(\"2\")", "True False True"},
    Case{"x = CBool(\"yes\")", "error 13 line 1: Type mismatch"},
    Case{"MsgBox TypeName(1) & TypeName(40000) & TypeName(3000000000) & TypeName(1.5) & TypeName(\"\") & TypeName(Empty) & TypeName(Null) & TypeName(True)",
         "IntegerLongDoubleDoubleStringEmptyNullBoolean"},
    Case{"MsgBox TypeName(Doc) & \" \" & TypeName(Nothing) & \" \" & TypeName(Array(1))", "MockObject Nothing Variant()"},
    Case{"MsgBox Hex(255) & \" \" & Hex(-1) & \" \" & Hex(-1&) & \" \" & Hex(65536) & \" \" & &HFFFF & \" \" & &H8000&", "FF FFFF FFFFFFFF 10000 -1 32768"},
    Case{"x = Null\nMsgBox IsNull(x + 1) & \" \" & IsNull(x & \"\") & \" \" & (\"a\" & x & \"b\")", "True False ab"},
    Case{"x = CStr(Null)", "error 94 line 1: Invalid use of Null"},
    Case{"MsgBox VarType(1) & VarType(\"a\") & VarType(Array())", "288204"}));

INSTANTIATE_TEST_SUITE_P(CurrencyAndByte, ScriptCases, testing::Values(
    Case{"MsgBox CCur(1.23456) & \" \" & CCur(0.00005) & \" \" & CCur(-12) & \" \" & CCur(2.5) * CCur(3) & \" \" & VarType(CCur(1)) & TypeName(CCur(1))", "1.2346 0 -12 7.5 6Currency"},
    Case{"MsgBox TypeName(Round(CCur(2.345), 2)) & Round(CCur(2.345), 2) & \" \" & CCur(\"12.5\") & \" \" & CStr(CCur(-0.5))", "Currency2.34 12.5 -0.5"},
    Case{"MsgBox TypeName(CCur(1) + 1) & \" \" & TypeName(CCur(1) + 1.5) & \" \" & TypeName(CCur(1) * CSng(2)) & \" \" & TypeName(CCur(3) / 2) & \" \" & (CCur(0.1) + CCur(0.2) = CCur(0.3))",
         "Currency Double Currency Double True"},
    Case{"MsgBox CCur(1.00015) * 3 & \" \" & Int(CCur(-1.5)) & Fix(CCur(-1.5)) & \" \" & Abs(CCur(-2.25)) & \" \" & -CCur(5)", "3.0006 -2-1 2.25 -5"},
    Case{"x = CCur(922337203685477) + 1", "error 6 line 1: Overflow"},
    Case{"x = CCur(1E+20)", "error 6 line 1: Overflow"},
    Case{"MsgBox CByte(254.5) & \" \" & TypeName(CByte(1) + CByte(2)) & \" \" & TypeName(CByte(200) + CByte(100)) & \" \" & (Not CByte(1)) & \" \" & VarType(CByte(7)) & Hex(CByte(255))", "254 Byte Integer 254 17FF"},
    Case{"x = CByte(255.5)", "error 6 line 1: Overflow"},
    Case{"x = CByte(-1)", "error 6 line 1: Overflow"}));

INSTANTIATE_TEST_SUITE_P(Arithmetic, ScriptCases, testing::Values(
    Case{"MsgBox TypeName(32767 + 1) & \" \" & (32767 + 1)", "Long 32768"},
    Case{"MsgBox TypeName(2147483647 + 1) & \" \" & (2147483647 + 1)", "Double 2147483648"},
    Case{"MsgBox TypeName(200 * 200) & TypeName(100 * 100) & TypeName(-(-32768))", "LongIntegerLong"},
    Case{"MsgBox 7 \\ 2 & \" \" & -7 \\ 2 & \" \" & 7 Mod 3 & \" \" & -7 Mod 3 & \" \" & 2.5 \\ 1 & \" \" & 3.5 \\ 1", "3 -3 1 -1 2 4"},
    Case{"MsgBox 2 ^ 10 & \" \" & -2 ^ 2 & \" \" & 2 ^ -1 & \" \" & 7 / 2", "1024 -4 0.5 3.5"},
    Case{"MsgBox 1 + 2 * 3 - 4 / 2 & \" \" & (1 + 2) * 3", "5 9"},
    Case{"MsgBox \"1\" + 2 & \" \" & TypeName(\"1\" + 2) & \" \" & \"1\" + \"2\" & \" \" & 1 & 2", "3 Double 12 12"},
    Case{"x = \"a\" + 1", "error 13 line 1: Type mismatch"},
    Case{"x = 1 / 0", "error 11 line 1: Division by zero"},
    Case{"x = 5 Mod 0", "error 11 line 1: Division by zero"},
    Case{"x = 1E+308 * 10", "error 6 line 1: Overflow"},
    Case{"x = CSng(3E+38) / CSng(1E-30)", "error 6 line 1: Overflow"},
    Case{"MsgBox TypeName(CSng(1) / CSng(4)) & \" \" & CSng(1) / CSng(4)", "Single 0.25"},
    Case{"MsgBox Empty + 1 & \" \" & TypeName(Empty + Empty) & \" \" & True + True", "1 Integer -2"},
    Case{"MsgBox (5 And 3) & \" \" & (5 Or 3) & \" \" & (5 Xor 3) & \" \" & (Not 0) & \" \" & (True And False) & \" \" & (Not True)", "1 7 6 -1 False False"}));

// Integer arithmetic over variables is worked in machine integers while it can be: the
// subtypes, the widening, the errors and the side effects must stay those of the general path.
INSTANTIATE_TEST_SUITE_P(IntegerArithmeticOverVariables, ScriptCases, testing::Values(
    Case{"x = 32767\nMsgBox TypeName(x + 1) & (x + 1) & TypeName(x - x) & TypeName(-x)", "Long32768IntegerInteger"},
    Case{"x = 2147483647\nMsgBox TypeName(x + 1) & \" \" & (x + 1) & \" \" & TypeName(x * -1)", "Double 2147483648 Long"},
    Case{"a = 200\nMsgBox TypeName(a * a \\ 1000) & (a * a \\ 1000) & TypeName(a \\ 10) & TypeName(CLng(1) + 1)", "Long40IntegerLong"},
    Case{"x = CInt(-32768)\nMsgBox TypeName(-x) & -x & \" \" & -7 \\ 2 & (-7 Mod 3)", "Long32768 -3-1"},
    Case{"x = CLng(-2147483647) - 1\nMsgBox TypeName(x) & \" \" & x Mod -1\ny = x \\ -1", "Long 0|error 6 line 3: Overflow"},
    Case{"z = 0\nx = 7 Mod z", "error 11 line 2: Division by zero"},
    // A value that changes its subtype between passes.
    Case{"x = 1\nFor i = 1 To 3\n y = x * 2\n MsgBox TypeName(y) & y\n x = x + 0.5\nNext", "Integer2|Double3|Double4"},
    Case{"x = \"4\"\nMsgBox x * 2 & TypeName(x * 2) & \" \" & (x = 4) & \" \" & IsNull(Null + 1) & (Empty + 2)", "8Double True True2"},
    // A function named as an operand runs once, in order.
    Case{"Dim n\nFunction F : n = n + 1 : F = n : End Function\nMsgBox F + F * 10 & \" \" & n", "21 2"},
    Case{"For i = 1 To 3\n If i > 1 Then t = t + u\n u = i * 10\nNext\nMsgBox t & TypeName(t)", "30Integer"},
    Case{"For i = 1 To 6\n If i Mod 3 = 0 Then n = n + 1\nNext\nMsgBox n & TypeName(i Mod 3 = 0) & (i - 7 >= 0)", "2BooleanTrue"},
    Case{"Const K = 5\nSub Twice(v) : v = v * 2 + K - K : End Sub\nx = 3\nTwice x\nTwice x\nMsgBox x", "12"},
    Case{"Class C\n Public n\n Function Up : n = n + 1 : Up = n * 2 : End Function\nEnd Class\nSet o = New C\nMsgBox o.Up & o.Up", "24"},
    Case{"Sub S\n For k = 1 To 3\n  If k = 2 Then ExecuteGlobal \"g = 100\"\n  g = g + k\n Next\n MsgBox g\nEnd Sub\nS\nMsgBox g", "105|105"},
    Case{"Sub S\n For k = 1 To 3\n  ReDim a(k * 2)\n  m = m + UBound(a) \\ 2\n Next\n MsgBox m\nEnd Sub\nS", "6"},
    Case{"Function Sum(n) : If n = 0 Then Sum = 0 Else Sum = n + Sum(n - 1)\nEnd Function\nMsgBox Sum(100) & TypeName(Sum(100))", "5050Integer"},
    Case{"Option Explicit\nDim a : a = 1\nMsgBox a + 1\nb = a * 2", "2|error 500 line 4: Variable is undefined: 'b'"}));

// "s = s & ..." adds to the text in place when s alone holds it: what s ends as, and what
// shares or changes it meanwhile, must be as if the text were copied.
INSTANTIATE_TEST_SUITE_P(AppendingToAString, ScriptCases, testing::Values(
    Case{"s = \"ab\"\nt = s\ns = s & \"c\"\ns = s & \"d\"\nMsgBox s & \" \" & t", "abcd ab"},
    Case{"Dim s\nFunction F : s = \"zz\" : F = \"!\" : End Function\ns = \"a\"\ns = s & F() & s\nMsgBox s", "a!zz"},
    Case{"s = \"n\"\ns = s & Null & 1.5 & True & Doc\nMsgBox s", "n1.5TrueMock"},
    Case{"s = 5\ns = s & 1\nMsgBox s & TypeName(s)\nt = Null\nt = t & Null\nMsgBox IsNull(t)", "51String|True"},
    Case{"Sub Add(t) : t = t & \"+\" : End Sub\ns = \"a\"\nAdd s\nAdd s\nSet d = CreateObject(\"Scripting.Dictionary\")\nd(1) = s\ns = s & \"-\"\nMsgBox s & d(1)", "a++-a++"},
    Case{"On Error Resume Next\ns = \"a\"\ns = s & \"b\" & (1 / 0)\nMsgBox s & Err.Number", "a11"},
    Case{"s = \"x\"\nFor i = 1 To 3\n s = s & s\nNext\nMsgBox s & Len(s)", "xxxxxxxx8"},
    Case{"Sub S\n For i = 1 To 3 : t = t & i : Next\n MsgBox t\nEnd Sub\nS\nS", "123|123"},
    Case{"Const C = \"c\"\nC = C & \"d\"", "error 501 line 2: Illegal assignment: 'C'"}));

// Whether a number and a string compare by value depends on where they come from. With x = 1, the
// literal in x = "1" is converted and the result is True. When both sides are variables no
// conversion takes place and the number ranks below the string, so x = y is False and x < y is
// True. Two strings compare by character code, hence "10" < "9", and "a" differs from "A" unless
// vbTextCompare is given. A comparison with Null gives Null, not False. The text "-101" is the
// three StrComp results -1, 0 and 1.
INSTANTIATE_TEST_SUITE_P(Comparisons, ScriptCases, testing::Values(
    Case{"MsgBox (1 < 2) & (\"a\" < \"b\") & (\"a\" = \"A\") & (\"10\" < \"9\") & (10 < 9)", "TrueTrueFalseTrueFalse"},
    Case{"x = 1\nMsgBox (x = \"1\") & \" \" & (x < \"0\")", "True False"},
    Case{"x = 1 : y = \"1\"\nMsgBox (x = y) & \" \" & (x < y)", "False True"},
    Case{"x = Empty\nMsgBox (x = 0) & (x = \"\") & (x < 1)", "TrueTrueTrue"},
    Case{"MsgBox IsNull(Null = Null) & \" \" & IsNull(1 < Null)", "True True"},
    Case{"Set a = Doc : Set b = Doc\nMsgBox (a Is b) & \" \" & (a Is Nothing) & \" \" & (Nothing Is Nothing)", "True False True"},
    Case{"x = 1 Is Nothing", "error 424 line 1: Object required"},
    Case{"MsgBox StrComp(\"A\", \"b\") & StrComp(\"a\", \"A\", vbTextCompare) & StrComp(\"b\", \"a\")", "-101"}));

// Len, Mid and AscW count UTF-16 units, while Chr and Asc work in code page 932. Both Asc and AscW
// return a signed 16-bit number: Asc("あ") is &H82A0, which is 33440 - 65536 = -32096. Positions
// start at 1, so Mid at 0 is error 5, but a start beyond the end gives an empty string. Replace
// with a start position drops the text before it: starting at 3, "abcabc" is cut to "cabc" and
// becomes "caBc". Splitting an empty string gives an array without elements, whose UBound is -1.
INSTANTIATE_TEST_SUITE_P(Strings, ScriptCases, testing::Values(
    Case{"s = \"あいうえお\"\nMsgBox Len(s) & Mid(s, 2, 2) & Left(s, 1) & Right(s, 2) & AscW(s)", "5いうあえお12354"},
    Case{"MsgBox Asc(\"あ\") & \" \" & Asc(\"A\") & \" \" & Chr(&H82A0) & Chr(65) & \" \" & ChrW(&H3042) & \" \" & AscW(ChrW(&HFF5E))", "-32096 65 あA あ -162"},
    Case{"MsgBox Mid(\"abc\", 5) & \"|\" & Mid(\"abcdef\", 3) & \"|\" & Left(\"ab\", 5)", "|cdef|ab"},
    Case{"x = Mid(\"abc\", 0)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"x = Left(\"abc\", -1)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"MsgBox InStr(\"abcabc\", \"c\") & InStr(4, \"abcabc\", \"c\") & InStr(\"abc\", \"x\") & InStr(1, \"ABC\", \"b\", 1) & InStrRev(\"abcabc\", \"b\") & InStr(\"abc\", \"\")", "360251"},
    Case{"MsgBox Replace(\"a-b-c\", \"-\", \"+\") & \" \" & Replace(\"a-b-c\", \"-\", \"\", 1, 1) & \" \" & Replace(\"aXbxc\", \"x\", \".\", 1, -1, 1) & \" \" & Replace(\"abcabc\", \"b\", \"B\", 3)", "a+b+c ab-c a.b.c caBc"},
    Case{"a = Split(\"x,y,,z\", \",\")\nMsgBox UBound(a) & a(0) & a(3) & \" \" & Join(a, \"+\") & \" \" & UBound(Split(\"\")) & \" \" & Join(Split(\"a b c\", \" \", 2), \"|\")", "3xz x+y++z -1 a|b c"},
    Case{"MsgBox UCase(\"abcａ\") & LCase(\"ABC\") & \"[\" & Trim(\"  a b  \") & \"][\" & LTrim(\" a \") & \"][\" & RTrim(\" a \") & \"]\"", "ABCＡabc[a b][a ][ a]"},
    Case{"MsgBox String(3, \"ab\") & String(2, 65)", "aaaAA"},
    Case{"MsgBox \"say \"\"hi\"\"\" & vbTab & \"|\" & Len(vbCrLf) & Space(2) & \"|\"", "say \"hi\"\t|2  |"}));

// Int goes down and Fix goes towards zero, which differ only for negative fractions: -3 and -2 for
// -2.5. Both keep the subtype of the argument, so Int(2.7) is still a Double. Abs(-32768) is a
// Long because 32768 has no Integer form. IsNumeric accepts Empty but not the empty string. In
// "20242295" the last digit is the weekday, where Sunday is 1 and this Thursday is 5. Subtracting
// two dates gives a plain number of days.
INSTANTIATE_TEST_SUITE_P(Numbers, ScriptCases, testing::Values(
    Case{"MsgBox Int(-2.5) & \" \" & Fix(-2.5) & \" \" & Int(2.7) & \" \" & TypeName(Int(2.7)) & \" \" & TypeName(Int(3))", "-3 -2 2 Double Integer"},
    Case{"MsgBox Round(2.5) & \" \" & Round(3.5) & \" \" & Round(-2.5) & \" \" & Round(1.2345, 2) & \" \" & Round(2.675, 1)", "2 4 -2 1.23 2.7"},
    Case{"MsgBox Abs(-3) & \" \" & Abs(-2.5) & \" \" & TypeName(Abs(-32768)) & \" \" & Sqr(16) & \" \" & Sgn(-4)", "3 2.5 Long 4 -1"},
    Case{"x = Sqr(-1)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"MsgBox IsNumeric(\"12.5\") & IsNumeric(\"abc\") & IsNumeric(Empty) & IsNumeric(\"\") & IsEmpty(x) & IsArray(Array()) & IsObject(Doc) & IsDate(\"2024/02/29\")", "TrueFalseTrueFalseTrueTrueTrueTrue"},
    Case{"d = DateSerial(2024, 2, 29)\nMsgBox d & \" \" & Year(d) & Month(d) & Day(d) & Weekday(d) & \" \" & TypeName(Now) & \" \" & (Date <= Now) & \" \" & (DateSerial(2024, 3, 1) - d)", "2024/02/29 20242295 Date True 1"},
    Case{"MsgBox CreateObject(\"Scripting.FileSystemObject\")", "error 429 line 1: ActiveX component can't create object: 'Scripting.FileSystemObject'"}));

// A date without a time shows only the date, and a time without a date shows only the time. The
// literal is read month first, yet #31/12/1999# is accepted because 31 cannot be a month.
// DateSerial carries overflowing parts over: month 13 of 2024 is January 2025, and day 0 of March
// is the last day of February. The range runs from year 100 to 9999/12/31, which is day 2958465.
// Leaving it through arithmetic is error 6, through DateSerial error 5. Negating a date in the
// year 4000 lands some 2100 years before 1899, outside that range.
INSTANTIATE_TEST_SUITE_P(Dates, ScriptCases, testing::Values(
    Case{"MsgBox #2024/02/29# & \" \" & #12/31/1999# & \" \" & #2000-01-02 13:05:09# & \" \" & #1:30 PM# & \" \" & TypeName(#1/2/2003#)",
         "2024/02/29 1999/12/31 2000/01/02 13:05:09 13:30:00 Date"},
    Case{"MsgBox (#Feb 29, 2024# = DateSerial(2024, 2, 29)) & \" \" & (#31/12/1999# = #12/31/1999#) & \" \" & IsDate(\"2024年2月29日\") & IsDate(\"2023/2/29\") & IsDate(\"12:61\")",
         "True True TrueFalseFalse"},
    Case{"x = #2023/02/29#", "error 1002 line 1: Syntax error"},
    Case{"MsgBox DateSerial(2024, 13, 1) & \" \" & DateSerial(2024, 3, 0) & \" \" & DateSerial(24, 1, 1) & \" \" & DateSerial(9999, 12, 31)", "2025/01/01 2024/02/29 2024/01/01 9999/12/31"},
    // Dates beyond the range the date subtype has are errors, never some other date.
    Case{"x = Year(1E+300)", "error 6 line 1: Overflow"},
    Case{"x = Month(-1E+300)", "error 6 line 1: Overflow"},
    Case{"x = Now + 1E+300", "error 6 line 1: Overflow"},
    Case{"x = #9999/12/31# + 1", "error 6 line 1: Overflow"},
    Case{"x = 1\nx = -#4000/1/1#", "error 6 line 2: Overflow"},
    Case{"x = DateSerial(9999, 12, 32)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"x = DateSerial(100, 1, 0)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"MsgBox Year(#100/1/1#) & \" \" & Day(2958465) & \" \" & Year(\"1999/12/31\")", "100 31 1999"}));

// DateDiff counts boundaries crossed, not elapsed time: from 23:59 to 0:01 is one hour but two
// minutes, and from 2023/12/31 to 2024/01/01 is one year. Week numbers depend on the two optional
// arguments. Under vbFirstFourDays with Monday first, 2021/01/01 is a Friday whose week has three
// days in 2021, so it belongs to week 53 of the year before. An unknown interval name and a result
// past the year 9999 are both error 5. The number 45351 is 2024/02/29 counted in days from
// 1899/12/30.
INSTANTIATE_TEST_SUITE_P(DateFunctions, ScriptCases, testing::Values(
    // Across month ends and leap days the day is kept where the month has it, else the last.
    Case{"MsgBox DateAdd(\"m\", 1, #2024/01/31#) & \" \" & DateAdd(\"m\", 1, #2023/01/31#) & \" \" & DateAdd(\"yyyy\", 1, #2024/02/29#) & \" \" & DateAdd(\"q\", -1, #2024/05/31#)",
         "2024/02/29 2023/02/28 2025/02/28 2024/02/29"},
    Case{"MsgBox DateAdd(\"d\", -1, #2024/03/01#) & \" \" & DateAdd(\"h\", 25, #2024/02/28#) & \" \" & DateAdd(\"ww\", 1, #2024/02/26#) & \" \" & DateAdd(\"n\", -90, #1899/12/30#)",
         "2024/02/29 2024/02/29 1:00:00 2024/03/04 1899/12/29 22:30:00"},
    Case{"x = DateAdd(\"yyyy\", 1, #9999/06/01#)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"x = DateAdd(\"fortnight\", 1, Now)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"MsgBox DateDiff(\"d\", #2024/02/28#, #2024/03/01#) & \" \" & DateDiff(\"d\", #2024/03/01 23:00#, #2024/02/28#) & \" \" & DateDiff(\"m\", #2024/01/31#, #2024/02/01#) & \" \" & DateDiff(\"yyyy\", #2023/12/31#, #2024/01/01#)",
         "2 -2 1 1"},
    // "ww" counts first days of the week passed (Sunday unless given), "w" whole weeks.
    Case{"MsgBox DateDiff(\"ww\", #2024/06/01#, #2024/06/02#) & DateDiff(\"ww\", #2024/06/01#, #2024/06/02#, vbMonday) & DateDiff(\"ww\", #2024/06/01#, #2024/06/03#, vbMonday) & \" \" & DateDiff(\"w\", #2024/06/01#, #2024/06/14#) & DateDiff(\"w\", #2024/06/01#, #2024/06/15#)",
         "101 12"},
    Case{"MsgBox DateDiff(\"h\", #2024/1/1 23:59#, #2024/1/2 0:01#) & DateDiff(\"n\", #2024/1/1 23:59#, #2024/1/2 0:01#) & DateDiff(\"s\", #0:00:00#, #0:01:00#)", "1260"},
    Case{"MsgBox DatePart(\"ww\", #2024/01/01#) & DatePart(\"ww\", #2024/12/31#) & \" \" & DatePart(\"y\", #2024/12/31#) & DatePart(\"q\", #2024/08/15#) & DatePart(\"w\", #2024/06/01#) & DatePart(\"w\", #2024/06/01#, vbMonday) & Weekday(#2024/06/02#) & Weekday(#2024/06/02#, vbMonday)",
         "153 36637617"},
    Case{"MsgBox DatePart(\"ww\", #2021/01/01#, vbMonday, vbFirstFourDays) & \" \" & DatePart(\"ww\", #2021/01/04#, vbMonday, vbFirstFourDays) & \" \" & DatePart(\"ww\", #2024/01/06#, vbSunday, vbFirstFullWeek)",
         "53 1 53"},
    Case{"MsgBox MonthName(2) & MonthName(12, True) & WeekdayName(1) & WeekdayName(1, True, vbMonday) & WeekdayName(7, True)", "2月12月日曜日月土"},
    Case{"x = MonthName(13)", "error 5 line 1: Invalid procedure call or argument"},
    Case{"d = #2024/02/29 13:05:09#\nMsgBox FormatDateTime(d) & \"|\" & FormatDateTime(d, vbLongDate) & \"|\" & FormatDateTime(d, vbShortDate) & \"|\" & FormatDateTime(d, vbLongTime) & \"|\" & FormatDateTime(d, vbShortTime)",
         "2024/02/29 13:05:09|2024年2月29日|2024/02/29|13:05:09|13:05"},
    Case{"MsgBox TypeName(CDate(\"2024/2/29\")) & CDate(45351) & \" \" & DateValue(\"2024/02/29 13:00\") & \" \" & TimeValue(\"1:30 PM\") & \" \" & CDate(\"2024年2月29日 13時5分\")",
         "Date2024/02/29 2024/02/29 13:30:00 2024/02/29 13:05:00"},
    Case{"x = CDate(\"tomorrow\")", "error 13 line 1: Type mismatch"}));

// Unlike Round, these functions round halves away from zero, and they do so on the decimal digits:
// 1.005 gives 1.01 although the binary value lies slightly below. A negative number that rounds to
// zero loses its sign. Grouping is applied after rounding, so 999.996 gains a comma as 1,000.00.
// Currency shows no decimals unless they are asked for. RGB caps a part at 255, so RGB(300, 0, 1)
// is 255 + 65536 = 65791, but rejects a negative one. Unescape leaves malformed sequences such as
// %zz in the text unchanged.
INSTANTIATE_TEST_SUITE_P(Formats, ScriptCases, testing::Values(
    Case{"MsgBox FormatNumber(1234567.891) & \"|\" & FormatNumber(-1234.5, 1) & \"|\" & FormatNumber(-1234.5, 0, , vbTrue) & \"|\" & FormatNumber(0.5, 2, vbFalse) & \"|\" & FormatNumber(1234.5, 2, , , vbFalse)",
         "1,234,567.89|-1,234.5|(1,235)|.50|1234.50"},
    Case{"MsgBox FormatNumber(1.005, 2) & \"|\" & FormatNumber(-0.001, 2) & \"|\" & FormatNumber(999.996) & \"|\" & FormatNumber(0) & \"|\" & FormatNumber(\"12\", 0) & \"|\" & FormatNumber(1E+20, 0)",
         "1.01|0.00|1,000.00|0.00|12|100,000,000,000,000,000,000"},
    Case{"MsgBox FormatCurrency(1234.5) & \"|\" & FormatCurrency(-5) & \"|\" & FormatCurrency(-5, 2, , vbTrue) & \"|\" & FormatPercent(0.125) & \"|\" & FormatPercent(-0.5, 0)",
         "¥1,235|-¥5|(¥5.00)|12.50%|-50%"},
    Case{"x = FormatNumber(\"abc\")", "error 13 line 1: Type mismatch"},
    Case{"a = Array(\"apple\", \"Banana\", \"cherry\")\nMsgBox Join(Filter(a, \"an\"), \",\") & \"|\" & Join(Filter(a, \"a\", False), \",\") & \"|\" & Join(Filter(a, \"A\", True, vbTextCompare), \",\") & \"|\" & UBound(Filter(a, \"z\"))",
         "Banana|cherry|apple,Banana|-1"},
    Case{"x = Filter(\"text\", \"t\")", "error 13 line 1: Type mismatch"},
    Case{"MsgBox RGB(255, 128, 0) & \" \" & RGB(300, 0, 1) & \" \" & Hex(RGB(1, 2, 3))\nx = RGB(-1, 0, 0)", "33023 65791 30201|error 5 line 2: Invalid procedure call or argument"},
    Case{"MsgBox Escape(\"a b+あ%/\") & \" \" & Unescape(\"a%20b%u3042%zz%4\") & \" \" & (Unescape(Escape(\"日本 語!\")) = \"日本 語!\")", "a%20b+%u3042%25/ a bあ%zz%4 True"},
    Case{"MsgBox ScriptEngine & ScriptEngineMajorVersion & \".\" & ScriptEngineMinorVersion & \" \" & GetLocale & \" \" & SetLocale(\"ja-jp\") & SetLocale(0)\nx = SetLocale(1033)",
         "VBScript5.8 1041 10411041|error 5 line 2: Invalid procedure call or argument"}));

// Assigning an array copies it, so changing b(0) leaves a(0) at 1. ReDim without Preserve empties
// the elements. A For counter keeps the first value past the limit: 10, 7, 4, 1 leaves i at -2. On
// a single-line If, statements joined by ":" belong to the branch they stand in, so the whole "a",
// "b" part is skipped. Exit leaves the nearest loop of the named kind, even from inside a loop of
// the other kind. Assigning an object without Set takes its default member, which is why x = Doc
// becomes a String and x = Nothing is error 91.
INSTANTIATE_TEST_SUITE_P(Statements, ScriptCases, testing::Values(
    Case{"Dim a(2), b\na(0) = 1 : a(2) = 3\nb = a\nb(0) = 9\nMsgBox a(0) & b(0) & UBound(a)", "192"},
    Case{"ReDim a(1)\na(1) = \"x\"\nReDim Preserve a(3)\nMsgBox UBound(a) & a(1) & IsEmpty(a(3))\nReDim a(2)\nMsgBox IsEmpty(a(1))", "3xTrue|True"},
    Case{"Dim m(1, 2)\nm(1, 2) = 5\nMsgBox m(1, 2) & UBound(m, 2) & LBound(m)\nx = m(2, 0)", "520|error 9 line 4: Subscript out of range"},
    Case{"Dim a(3)\nReDim a(4)", "error 10 line 2: This array is fixed or temporarily locked"},
    // An array never dimensioned has no element, whatever the indices.
    Case{"Sub S\n Dim a()\n x = a()\nEnd Sub\nS", "error 9 line 3: Subscript out of range"},
    Case{"Sub S\n Dim a()\n a()\nEnd Sub\nS", "error 9 line 3: Subscript out of range"},
    Case{"Sub S\n Dim a()\n a() = 5\nEnd Sub\nS", "error 9 line 3: Subscript out of range"},
    Case{"Dim a()\nx = a(0)", "error 9 line 2: Subscript out of range"},
    Case{"ReDim a(-1)\nMsgBox UBound(a)\nx = a()", "-1|error 9 line 3: Subscript out of range"},
    Case{"Private Const A = 1 : Public Const B = \"b\"\nMsgBox A & B", "1b"},
    Case{"Const Pi = 3.14, Name = \"n\"\nMsgBox Pi & Name\nPi = 3", "3.14n|error 501 line 3: Illegal assignment: 'Pi'"},
    Case{"x = 5\nIf x > 3 Then MsgBox \"big\" Else MsgBox \"small\"\nIf x < 3 Then MsgBox \"a\" : MsgBox \"b\" Else MsgBox \"c\" : MsgBox \"d\"", "big|c|d"},
    Case{"x = 2\nIf x = 1 Then\n MsgBox 1\nElseIf x = 2 Then\n MsgBox 2\nElse\n MsgBox 3\nEnd If", "2"},
    Case{"For Each v In Array(1, \"two\", 3.5)\n Select Case v\n Case 1, 2: MsgBox \"small\"\n Case \"two\": MsgBox \"word\"\n Case Else: MsgBox \"other\"\n End Select\nNext", "small|word|other"},
    Case{"s = 0\nFor i = 10 To 1 Step -3\n s = s & i\nNext\nMsgBox s & \" \" & i", "010741 -2"},
    Case{"For i = 1 To 3 : Next : MsgBox i & TypeName(i)", "4Integer"},
    Case{"For i = 0 To 1 Step 0.25 : n = n + 1 : Next : MsgBox n", "5"},
    Case{"i = 0\nDo While i < 3 : i = i + 1 : Loop\nDo : i = i + 1 : Loop Until i >= 10\nDo Until i = 12 : i = i + 1 : Loop\nMsgBox i", "12"},
    Case{"i = 0\nWhile i < 5\n i = i + 2\nWend\nMsgBox i", "6"},
    Case{"For i = 1 To 10\n Do\n  If i = 3 Then Exit Do\n  Exit For\n Loop\nNext\nMsgBox i", "1"},
    Case{"Do\n n = n + 1\n For j = 1 To 5\n  If j = 2 Then Exit For\n Next\n If n = 3 Then Exit Do\nLoop\nMsgBox n & j", "32"},
    Case{"With Doc\n .Value = 7\n MsgBox .Value & .Twice(.Value) & .Name\nEnd With", "714Mock"},
    Case{"Set c = Doc.Child\nMsgBox c Is Nothing", "True"},
    Case{"x = Doc\nMsgBox x & TypeName(x)", "MockString"},
    Case{"Set x = 5", "error 424 line 1: Object required"},
    Case{"x = Doc.Child.Value", "error 424 line 1: Object required"},
    Case{"Doc.Missing 1", "error 438 line 1: Object doesn't support this property or method: 'Missing'"},
    Case{"x = Nothing\n", "error 91 line 1: Object variable not set"},
    Case{"Rem comment\nx = 1 ' comment\nREM another : x = 2\nMsgBox x", "1"}));

// Arguments go by reference unless ByVal is written or the argument stands in its own parentheses.
// In the first case Inc x and Call Inc(x) each add 1, while IncVal x and Inc (x) work on copies,
// so x ends at 3. Output arguments of a host method follow the same rule: x receives the point,
// (x) stays Empty. While arr(0) is passed by reference the array is locked, because resizing it
// would leave the parameter pointing at a moved element. Procedures can be called before the line
// that defines them, and names assigned inside one stay local.
INSTANTIATE_TEST_SUITE_P(Procedures, ScriptCases, testing::Values(
    Case{"Sub Inc(n) : n = n + 1 : End Sub\nSub IncVal(ByVal n) : n = n + 1 : End Sub\nx = 1\nInc x\nIncVal x\nCall Inc(x)\nInc (x)\nMsgBox x", "3"},
    Case{"Function Fact(n)\n If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function\nMsgBox Fact(10) & TypeName(Fact(10))", "3628800Long"},
    Case{"Function F()\n F = 1\n Exit Function\n F = 2\nEnd Function\nMsgBox F & F()", "11"},
    Case{"Sub S(a, b) : End Sub\nS 1", "error 450 line 2: Wrong number of arguments or invalid property assignment: 'S'"},
    Case{"Sub Swap(a, b) : t = a : a = b : b = t : End Sub\nDim v(1) : v(0) = \"x\" : v(1) = \"y\"\nSwap v(0), v(1)\nMsgBox v(0) & v(1) & IsEmpty(t)", "yxTrue"},
    Case{"Dim g : g = 1\nSub Touch() : g = g + 1 : local = 5 : End Sub\nTouch\nMsgBox g & IsEmpty(local)", "2True"},
    Case{"Sub Grow(a) : ReDim Preserve arr(5) : End Sub\nReDim arr(1)\nGrow arr(0)", "error 10 line 1: This array is fixed or temporarily locked"},
    Case{"Function Deep(n) : Deep = Deep(n + 1) : End Function\nx = Deep(1)", "error 28 line 1: Out of stack space"},
    Case{"MsgBox \"before\"\nx = Later(2)\nFunction Later(v) : Later = v * 3 : End Function\nMsgBox x", "before|6"},
    Case{"Doc.GetPoint2 0, x, y, f\nMsgBox x & \",\" & y & \",\" & f & TypeName(x)", "10,-20,3Integer"},
    Case{"Doc.GetPoint2 0, (x), y, f\nMsgBox IsEmpty(x) & y", "True-20"},
    Case{"Sub P(a) : Doc.GetPoint2 0, a, b, c : End Sub\nP z\nMsgBox z", "10"},
    Case{"Doc.Value = 41\nDoc.Value = Doc.Value + 1\nMsgBox Doc.Value & \" \" & Doc.Twice(4)", "42 8"},
    Case{"Foo 1", "error 13 line 1: Type mismatch: 'Foo'"},
    Case{"x = 1\nFoo", "error 13 line 2: Type mismatch: 'Foo'"},
    Case{"x = Foo()", "error 13 line 1: Type mismatch: 'Foo'"},
    Case{"Call Foo(1, 2)", "error 13 line 1: Type mismatch: 'Foo'"},
    Case{"On Error Resume Next\nDoc.Crash\nMsgBox Err.Number\nOn Error GoTo 0\nDoc.Crash", "51|error 51 line 5: Internal error"}));

// A class used by several cases: fields, a default property, Let/Get, a method that
// calls another member by its bare name, and Me.
#define POINT_CLASS \
    "Class Pt\n" \
    " Public X, Y\n" \
    " Private name_\n" \
    " Private Sub Class_Initialize : name_ = \"p\" : X = 0 : End Sub\n" \
    " Public Default Property Get Name : Name = name_ : End Property\n" \
    " Public Property Let Name(v) : name_ = UCase(v) : End Property\n" \
    " Public Function Sum : Sum = X + Y : End Function\n" \
    " Public Function Moved(dx) : Set Moved = New Pt : Moved.X = X + dx : Moved.Y = Me.Y : End Function\n" \
    " Public Sub Grow(n) : X = X * n : Y = Twice(Y) : End Sub\n" \
    " Private Function Twice(v) : Twice = v * 2 : End Function\n" \
    "End Class\n"

INSTANTIATE_TEST_SUITE_P(Classes, ScriptCases, testing::Values(
    Case{POINT_CLASS "Set p = New Pt\np.X = 2 : p.Y = 3\nMsgBox p.Sum & \" \" & p & \" \" & TypeName(p)", "5 p Pt"},
    Case{POINT_CLASS "Set p = New Pt\np.Name = \"abc\"\nMsgBox p.Name & p\np.Y = 4 : p.X = 1 : p.Grow 3\nMsgBox p.X & \",\" & p.Y", "ABCABC|3,8"},
    Case{POINT_CLASS "Set p = New Pt : p.X = 1 : p.Y = 5\nSet q = p.Moved(10)\nMsgBox q.X & q.Y & p.X & (q Is p)", "1151False"},
    Case{POINT_CLASS "Set p = New Pt\nx = p.name_", "error 438 line 13: Object doesn't support this property or method: 'name_'"},
    Case{POINT_CLASS "Set p = New Pt\np.Twice 1", "error 438 line 13: Object doesn't support this property or method: 'Twice'"},
    Case{POINT_CLASS "Set p = New Pt\nSet q = p\nq.X = 7\nMsgBox p.X", "7"},
    Case{POINT_CLASS "Set p = New Pt : Set p.X = New Pt : p.X.Y = 3\nMsgBox p.X(0)", "error 450 line 13: Wrong number of arguments or invalid property assignment: 'Name'"},
    Case{"Class Log\n Private Sub Class_Initialize : MsgBox \"init\" : End Sub\n Private Sub Class_Terminate : MsgBox \"term\" : End Sub\nEnd Class\n"
         "Sub S : Dim o : Set o = New Log : MsgBox \"in S\" : End Sub\n"
         "S : MsgBox \"after S\"\nSet a = New Log\nSet b = a\nSet a = Nothing\nMsgBox \"one left\"\nSet b = Nothing\nMsgBox \"done\"",
         "init|in S|term|after S|init|one left|term|done"},
    Case{"Class Node\n Public Nxt\n Public Sub Class_Terminate : n = n + 1 : End Sub\nEnd Class\n"
         "Set head = New Node\nFor i = 1 To 20000 : Set x = New Node : Set x.Nxt = head : Set head = x : Next\nSet x = Nothing : Set head = Nothing\nMsgBox \"freed\"",
         "freed"},
    Case{"Class Bag\n Dim items(2), count\n Public Property Get Item(i) : Item = items(i) : End Property\n"
         " Public Property Let Item(i, v) : items(i) = v : count = count + 1 : End Property\n"
         " Public Property Get Count_ : Count_ = count : End Property\nEnd Class\n"
         "Set b = New Bag\nb.Item(1) = \"x\" : b.Item(2) = \"y\"\nMsgBox b.Item(1) & b.Item(2) & b.Count_ & IsEmpty(b.Item(0))\nb.Item(3) = 1",
         "xy2True|error 9 line 4: Subscript out of range"},
    Case{"Class Holder\n Private obj_\n Public Property Set Obj(o) : Set obj_ = o : End Property\n"
         " Public Property Get Obj : Set Obj = obj_ : End Property\nEnd Class\n"
         "Set h = New Holder\nSet h.Obj = Doc\nMsgBox h.Obj.Name & TypeName(h.Obj)\nh.Obj = 5",
         "MockMockObject|error 450 line 9: Wrong number of arguments or invalid property assignment"},
    Case{"Class R\n Function Fact(n)\n If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\n End Function\n"
         " Property Get Me2 : Set Me2 = Me : End Property\nEnd Class\n"
         "Set r = New R\nMsgBox r.Fact(6) & (r.Me2 Is r) & r.Me2.Fact(3)",
         "720True6"},
    Case{"Class Fails\n Sub Class_Initialize : x = 1 / 0 : End Sub\n Sub Class_Terminate : MsgBox \"never\" : End Sub\nEnd Class\n"
         "On Error Resume Next\nSet f = New Fails\nMsgBox Err.Number & IsEmpty(f)",
         "11True"},
    // One call site meets objects whose members have other ids under the same name, and
    // objects made where a freed one was.
    Case{"Class A\n Public Z\n Public Function Who : Who = \"a\" : End Function\nEnd Class\n"
         "Class B\n Public Function Who : Who = \"b\" : End Function\nEnd Class\n"
         "Class C\n Public Who\nEnd Class\n"
         "Set d = CreateObject(\"Scripting.Dictionary\")\n"
         "For i = 1 To 6\n If i Mod 3 = 0 Then Set o = New A Else If i Mod 3 = 1 Then Set o = New B Else Set o = New C : o.Who = \"c\"\n"
         " s = s & o.Who : Set o = Nothing\nNext\nSet o = d\nMsgBox s & o.Count\nx = o.Who",
         "bcabca0|error 438 line 18: Object doesn't support this property or method: 'Who'"},
    Case{"Set x = New Missing", "error 506 line 1: Class not defined: 'Missing'"},
    Case{"x = Me", "error 424 line 1: Object required: 'Me'"},
    Case{"Class A\n Public Property Get V : V = 1 : End Property\n Public Property Get V : V = 2 : End Property\nEnd Class", "error 1041 line 3: Name redefined"},
    Case{"Class A\n Public Default Sub S : End Sub\n Public Default Sub T : End Sub\nEnd Class", "error 1052 line 3: Cannot have multiple default property/method in a Class"},
    Case{"Class A\n Private Default Sub S : End Sub\nEnd Class", "error 1057 line 2: 'Default' specification must also specify 'Public'"},
    Case{"Class A\n Sub Class_Initialize(x) : End Sub\nEnd Class", "error 1053 line 2: Class initialize or terminate do not have arguments"},
    Case{"Class A\n Public Property Let V : End Property\nEnd Class", "error 1054 line 2: Property Set or Let must have at least one argument"},
    Case{"Class A\n Property Get V\n Exit Property\n End Sub\nEnd Class", "error 1050 line 4: Expected 'Property'"},
    Case{"Class A\n Sub S\nEnd Class", "error 1016 line 3: Expected 'Sub'"},
    Case{"Sub S\n Class A\n End Class\nEnd Sub", "error 1024 line 2: Expected statement"}));

// Keys come back in the order they were added. Reading a missing key adds it with an Empty item,
// so Exists changes from False to True and Count becomes 1. Numeric keys match by value across
// subtypes, as 1, 1.0 and CLng(1) do, but the number 1 and the text "1" are two keys. CompareMode
// can be set only while the dictionary is empty. Renaming a key keeps its item and its place,
// giving "x1w1". A dictionary may contain itself, directly or through another; Count is 2 there
// because the keys are "self" and "e".
INSTANTIATE_TEST_SUITE_P(Dictionary, ScriptCases, testing::Values(
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"b\", 1 : d.Add \"a\", 2 : d(\"c\") = 3\nMsgBox d.Count & Join(d.Keys, \"\") & Join(d.Items, \"\") & d(\"a\") & d.Item(\"b\") & TypeName(d)",
         "3bac123" "21Dictionary"},
    Case{"Set d = CreateObject(\"scripting.dictionary\")\nd.Add \"k\", 1\nd.Add \"k\", 2", "error 457 line 3: This key is already associated with an element of this collection"},
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nMsgBox d.Exists(\"x\") & IsEmpty(d(\"x\")) & d.Exists(\"x\") & d.Count", "FalseTrueTrue1"},
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add 1, \"int\" : d.Add \"1\", \"text\"\nMsgBox d(1.0) & d(\"1\") & d.Exists(CLng(1)) & d.Exists(\"A\")", "inttextTrueFalse"},
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nd.CompareMode = vbTextCompare\nd.Add \"Key\", 1\nMsgBox d.Exists(\"KEY\") & d(\"kEy\")\nd.CompareMode = 0", "True1|error 5 line 5: Invalid procedure call or argument"},
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nFor Each w In Split(\"x y z\") : d(w) = Len(w) : Next\nd.Remove \"y\"\nd.Key(\"z\") = \"w\"\nFor Each k In d : s = s & k & d(k) : Next\nMsgBox s\nd.RemoveAll\nMsgBox d.Count\nd.Remove \"x\"",
         "x1w1|0|error 32811 line 9: Element not found"},
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nSet d(\"doc\") = Doc\nd.Add Doc, \"by object\"\nMsgBox d(\"doc\").Name & d(Doc) & IsObject(d.Items()(0))", "Mockby objectTrue"},
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nSet d(\"self\") = d\nSet e = CreateObject(\"Scripting.Dictionary\")\nSet e(\"d\") = d : Set d(\"e\") = e\nMsgBox d(\"e\")(\"d\").Count", "2"},
    Case{"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add Array(1), 1", "error 13 line 2: Type mismatch"}));

INSTANTIATE_TEST_SUITE_P(CodeAtRunTime, ScriptCases, testing::Values(
    Case{"x = 3\nMsgBox Eval(\"x * 2 = 6\") & Eval(\"x > 5\") & Eval(\"Len(\"\"abc\"\") + x\")", "TrueFalse6"},
    Case{"Function F(n) : Dim k : k = 10 : F = Eval(\"n + k\") : End Function\nMsgBox F(5) & IsEmpty(k)", "15True"},
    Case{"Function F(n) : If n = 0 Then F = 0 Else F = Eval(\"n + F(n - 1)\")\nEnd Function\nMsgBox F(5)", "15"},
    Case{"Class C\n Public v\n Function Twice : Twice = Eval(\"v * 2\") : End Function\nEnd Class\nSet c = New C : c.v = 21\nMsgBox c.Twice", "42"},
    Case{"Execute \"y = 5 : z = y + 1\"\nExecuteGlobal \"Function Sq(v) : Sq = v * v : End Function\"\nMsgBox y & z & Sq(4)", "5616"},
    Case{"For i = 1 To 3 : Execute \"n = n + i\" : Next\nMsgBox n", "6"},
    Case{"Sub S\n Dim x : x = 1\n Execute \"x = x + 41 : y = 2\"\n MsgBox x\n ExecuteGlobal \"x = 5\"\n MsgBox x\nEnd Sub\nS\nMsgBox x & y", "42|42|52"},
    Case{"Sub Hello(a) : MsgBox \"hi \" & a : End Sub\nFunction Add(a, b) : Add = a + b : End Function\nSet f = GetRef(\"Hello\") : Set g = GetRef(\"add\")\nf \"you\"\nMsgBox g(2, 3) & TypeName(g)", "hi you|5Object"},
    Case{"Sub Ping : MsgBox \"ping\" : End Sub\nSet p = GetRef(\"Ping\")\np\nSet p = Nothing\np", "ping|error 424 line 5: Object required"},
    Case{"x = 1\ny = Eval(\"1 +\")", "error 1023 line 2: Expected expression"},
    Case{"Execute \"x = 1\" & vbCrLf & \"y = 1 / 0\"", "error 11 line 1: Division by zero"},
    Case{"Set f = GetRef(\"Nope\")", "error 5 line 1: Invalid procedure call or argument"}));

// Resume Next continues after the failing statement of the procedure that has the handler. Inner
// has none, so its error ends Inner and the caller goes on after the call. A handler set inside
// Guarded ends with Guarded, and the later division fails as usual. When the condition of an If
// fails, execution resumes inside the Then branch, which is why "then" is shown. Err keeps its
// number until Err.Clear or another On Error statement resets it. An error in an ElseIf or Loop
// condition carries the line of that condition, not of the block's start.
INSTANTIATE_TEST_SUITE_P(OnError, ScriptCases, testing::Values(
    Case{"On Error Resume Next\nx = 1 / 0\nMsgBox Err.Number & \" \" & Err.Description\nErr.Clear\nMsgBox Err.Number", "11 Division by zero|0"},
    Case{"On Error Resume Next\nDoc.Fail\nMsgBox Err.Number & Err.Description & Err.Source", "2003既存の輪郭が閉じていなければなりません。Kalmio"},
    Case{"On Error Resume Next\nDoc.GetPoint2 5, x, y, f\nMsgBox Err & IsEmpty(x)\nOn Error GoTo 0\nMsgBox Err.Number\nDoc.GetPoint2 5, x, y, f", "2008True|0|error 2008 line 6: 指定されたインデックスに点はありません。"},
    Case{"Sub Inner() : x = 1 / 0 : MsgBox \"not reached\" : End Sub\nOn Error Resume Next\nInner\nMsgBox \"after \" & Err.Number", "after 11"},
    Case{"Sub Guarded()\n On Error Resume Next\n x = CInt(\"z\")\n MsgBox \"inner \" & Err.Number\nEnd Sub\nGuarded\nx = 1 / 0", "inner 13|error 11 line 7: Division by zero"},
    Case{"On Error Resume Next\nIf 1 / 0 Then MsgBox \"then\" Else MsgBox \"else\"\nMsgBox Err.Number", "then|11"},
    Case{"On Error Resume Next\nErr.Raise 1234, \"me\", \"custom\"\nMsgBox Err.Number & Err.Source & Err.Description\nOn Error GoTo 0\nErr.Raise vbObjectError + 1", "1234mecustom|error -2147221503 line 5: Unknown runtime error"},
    Case{"On Error Resume Next\nFor i = 1 To 3\n x = 1 / (i - 2)\n MsgBox i & \":\" & Err.Number\n Err.Clear\nNext", "1:0|2:11|3:0"},
    Case{"Err.Raise 6", "error 6 line 1: Overflow"},
    Case{"x = 2\nIf x = 1 Then\n y = 1\nElseIf x / 0 Then\n y = 2\nEnd If", "error 11 line 4: Division by zero"},
    Case{"Do\n n = n + 1\nLoop Until n / 0", "error 11 line 3: Division by zero"}));

INSTANTIATE_TEST_SUITE_P(Syntax, ScriptCases, testing::Values(
    Case{"x = 1\ny = 2\nz = (3 +\nw = 4", "error 1023 line 3: Expected expression"},
    Case{"x = 1\n\nIf x Then\nMsgBox 1", "error 1014 line 4: Expected 'End'"},
    Case{"For i = 1 To 2\nLoop", "error 1038 line 2: 'loop' without 'do'"},
    Case{"x = \"open", "error 1033 line 1: Unterminated string constant"},
    Case{"Exit For", "error 1039 line 1: Invalid 'exit' statement"},
    Case{"Sub A : End Sub\nSub A : End Sub", "error 1041 line 2: Name redefined"},
    Case{"Foo(1, 2)", "error 1044 line 1: Cannot use parentheses when calling a Sub"},
    Case{"x = 1 2", "error 1025 line 1: Expected end of statement"},
    Case{"x = ?", "error 1032 line 1: Invalid character"},
    Case{"Option Explicit\nDim a\na = 1\nb = 2", "error 500 line 4: Variable is undefined: 'b'"},
    Case{"x = 1 + _\n  2 + _\n  \"a\"", "error 13 line 1: Type mismatch"},
    Case{"MsgBox 1 + _\n 2\nx = 3 _\n + 1 / 0", "3|error 11 line 3: Division by zero"}));

// Calls procedures by name from the host side, with arguments and a result, after addCode has only
// defined them.
TEST(ScriptEngine, RunsANamedProcedureWithArguments)
{
    RecordingHost host;
    ScriptEngine engine(host);
    ASSERT_FALSE(engine.addCode(u"Function Add(a, b)\n Add = a + b\nEnd Function\nSub Main : MsgBox \"main\" : End Sub"));
    Variant result;
    // The second argument is text on purpose. "+" between a number and numeric text adds, so the
    // result is 5; two strings would have been joined to "23".
    const Variant args[] = {Variant::integer(2), Variant::string(u"3")};
    // The lower-case name finds Add, because names are matched without regard to case.
    ASSERT_FALSE(engine.run(u"add", args, &result));
    EXPECT_EQ(result.toDouble(), 5);
    EXPECT_FALSE(engine.run(u"Main"));
    EXPECT_EQ(host.shown, std::vector<std::string>{"main"});

    // A name that does not exist has a kind of its own, so a host can tell it from a procedure
    // that was found and then failed. Calling Add without its two arguments is such a failure and
    // comes back as a Runtime error with number 450.
    const ScriptError unknown = engine.run(u"Missing");
    EXPECT_EQ(unknown.kind, ScriptErrorKind::UnknownProcedure);
    const ScriptError wrongCount = engine.run(u"Add");
    EXPECT_EQ(wrongCount.kind, ScriptErrorKind::Runtime);
    EXPECT_EQ(wrongCount.number, 450);
}

// Members of a host object can be reached only through its name. The lookup ignores case in both
// the object name and the member name.
TEST(ScriptEngine, KeepsObjectMembersOutOfTheGlobalNames)
{
    RecordingHost host;
    ScriptEngine engine(host);
    auto doc = std::make_shared<MockObject>();
    engine.addObject(u"Application", doc);
    EXPECT_FALSE(engine.addCode(u"application.VALUE = 5\nMsgBox Application"));
    EXPECT_EQ(doc->value, 5);
    // Option Explicit makes the difference visible. If the members of Application were global
    // names, this line would quietly set doc->value; as they are not, Value is an undeclared
    // variable and gives error 500.
    const ScriptError error = engine.addCode(u"Option Explicit\nValue = 1");
    EXPECT_EQ(error.number, 500);
    EXPECT_EQ(error.line, 2);
}

// A procedure compiled while a name stood for one object has to use whatever object holds that
// name when it runs.
TEST(ScriptEngine, AHostObjectReplacedByNameIsTheOneCalledAfterwards)
{
    RecordingHost host;
    ScriptEngine engine(host);
    auto first = std::make_shared<MockObject>();
    auto second = std::make_shared<MockObject>();
    first->value = 1;
    second->value = 2;
    engine.addObject(u"Doc", first);
    // The first Show is run by this same code, so the member access has already been carried out
    // once on the first object, with 1 shown and the value raised to 10, before the object is
    // replaced.
    ASSERT_FALSE(engine.addCode(u"Sub Show : MsgBox Doc.Value : Doc.Value = Doc.Value * 10 : End Sub\nShow"));
    engine.addObject(u"Doc", second);
    ASSERT_FALSE(engine.run(u"Show"));
    EXPECT_EQ(host.shown, (std::vector<std::string>{"1", "2"}));
    // Checking both objects shows that the second run read and wrote only the new one: the first
    // stays at 10 instead of becoming 100, and the second goes from 2 to 20.
    EXPECT_EQ(first->value, 10);
    EXPECT_EQ(second->value, 20);
}

TEST(ScriptEngine, ReportsCompileAndRuntimeKindsAndLaterCodeSeesEarlierCode)
{
    RecordingHost host;
    ScriptEngine engine(host);
    const ScriptError syntax = engine.addCode(u"x = 1\ny = 2\nIf Then\n");
    EXPECT_EQ(syntax.kind, ScriptErrorKind::Compile);
    EXPECT_EQ(syntax.line, 3);
    EXPECT_FALSE(syntax.description.empty());
    // The variable and the procedure live on in the engine, so the next addCode call can run
    // AddTwo and find 40 + 2 = 42.
    EXPECT_FALSE(engine.addCode(u"Dim total : total = 40\nSub AddTwo : total = total + 2 : End Sub"));
    EXPECT_FALSE(engine.addCode(u"AddTwo\nMsgBox total"));
    EXPECT_EQ(host.shown, std::vector<std::string>{"42"});
}

// A name that a procedure assigns without declaring is local only as long as no global of that
// name exists. This is decided at each run, not fixed when the procedure is compiled.
TEST(ScriptEngine, AnImplicitLocalGivesWayToAGlobalAddedLater)
{
    RecordingHost host;
    ScriptEngine engine(host);
    ASSERT_FALSE(engine.addCode(u"Sub P : MsgBox TypeName(g) : g = 5 : End Sub"));
    ASSERT_FALSE(engine.run(u"P"));
    ASSERT_FALSE(engine.run(u"P"));  // still a fresh local
    // Creates the global. The next run of P therefore finds an Integer, and its g = 5 overwrites
    // the 7, which the last piece of code shows by printing 5.
    ASSERT_FALSE(engine.addCode(u"g = 7"));
    ASSERT_FALSE(engine.run(u"P"));
    ASSERT_FALSE(engine.addCode(u"MsgBox g"));
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Empty", "Empty", "Integer", "5"}));
}

TEST(ScriptEngine, AHostFailureInTheDefaultMemberIsAnErrorOfTheStatement)
{
    RecordingHost host;
    auto doc = std::make_shared<MockObject>();
    // Makes reading the object's default member fail inside the host. The script meets this twice,
    // first in an assignment under Resume Next and then in a concatenation without it; both have
    // to become error 51 of the statement and not escape from the engine.
    doc->nameCrashes = true;
    EXPECT_EQ(outcome("On Error Resume Next\nx = Doc\nMsgBox Err.Number\nOn Error GoTo 0\nx = \"a\" & Doc", host, doc),
              "51|error 51 line 5: Internal error");
}

TEST(ScriptEngine, MsgBoxAndInputBoxGoThroughTheHost)
{
    RecordingHost host;
    // 6 is the value of vbYes, so the condition holds and the Then branch runs. InputBox is an
    // argument of the second MsgBox and is therefore asked first, which gives the order of the
    // expected prompts.
    host.msgBoxAnswer = 6;
    host.inputAnswer = u"入力";
    EXPECT_EQ(outcome("If MsgBox(\"続けますか？\", vbYesNo + vbQuestion) = vbYes Then MsgBox InputBox(\"名前\")", host),
              "続けますか？|input:名前|入力");
    // 36 is vbYesNo (4) plus vbQuestion (32). The first entry is read because the second MsgBox
    // records its buttons as well.
    EXPECT_EQ(host.buttons.front(), 36);
}

// A stop must not be handled like an ordinary error. If Resume Next could catch it, this loop,
// which has no exit of its own, would go on for ever.
TEST(ScriptEngine, StopRequestEndsALoopThatHandlesErrors)
{
    RecordingHost host;
    host.stopAfterChecks = 50;
    auto doc = std::make_shared<MockObject>();
    const std::string result = outcome(
        "On Error Resume Next\n"
        "Do\n"
        "  Doc.Next\n"
        "  x = 1 / 0\n"
        "Loop", host, doc);
    // The 16 characters end just before the line number. It is left out because the stop may fall
    // on different statements of the loop.
    EXPECT_EQ(result.substr(0, 16), "error 3000 line ");
    EXPECT_NE(result.find("ユーザにより中止されました。"), std::string::npos);
    // Shows that the loop really went round several times before it was stopped and did not fail
    // at the start.
    EXPECT_GT(doc->nextCalls, 5);
}

TEST(ScriptEngine, StopRequestEndsAnEmptyLoop)
{
    RecordingHost host;
    // The loop body has no statement at which a stop could be noticed, so the loop itself has to
    // ask. If it did not, the test would not end.
    host.stopAfterChecks = 1000;
    EXPECT_EQ(outcome("On Error Resume Next\nDo : Loop", host), "error 3000 line 2: ユーザにより中止されました。");
}

TEST(ScriptEngine, AHostsStopFlagEndsTheRunAtTheNextStatement)
{
    // As the program's macro runner does: the flag is set while the windows are kept
    // alive, and nothing asks stopRequested.
    struct FlagHost : RecordingHost {
        bool stop = false;
        // The engine gets the address, not the value, so it can see the flag change during a run
        // without calling back into the host.
        const bool* stopFlag() const override { return &stop; }
        // Nothing else sets the flag, so the endless loop ends only if the engine calls keepAlive
        // during the run and afterwards looks at the flag.
        void keepAlive() override { stop = true; }
    } host;
    host.stopAfterChecks = 0;  // stopRequested would stop at once
    EXPECT_EQ(outcome("On Error Resume Next\nDo\n x = x + 1\nLoop", host).substr(0, 16), "error 3000 line ");
    // A host that offers a flag is not asked through stopRequested at all; together with the limit
    // of 0 above, this shows that the flag alone ended the run.
    EXPECT_EQ(host.checks, 0);
}

TEST(ScriptEngine, HostStopErrorCaughtByTheScriptStillEndsTheRun)
{
    // The navigation members raise 3000 themselves; a script that catches it is ended by
    // the engine's own check once the host reports the stop.
    RecordingHost host;
    auto doc = std::make_shared<MockObject>();
    doc->stop = true;
    host.stopAfterChecks = 3;
    EXPECT_EQ(outcome("On Error Resume Next\nDoc.Next\nMsgBox Err.Number\nMsgBox \"never\"", host, doc),
              "3000|error 3000 line 4: ユーザにより中止されました。");
}

TEST(ScriptEngine, KeepsTheHostAliveDuringLongRuns)
{
    RecordingHost host;
    // The sum is 20000 * 20001 / 2 = 200010000, so the calls to the host in between must not
    // disturb the running loop.
    EXPECT_EQ(outcome("For i = 1 To 20000 : x = x + i : Next : MsgBox x", host), "200010000");
    // A lower bound, so that the interval between calls can change. It requires at least one call
    // for about every 5000 passes on average.
    EXPECT_GE(host.keepAlives, 4);
}

TEST(ScriptEngine, DeepNestingIsACompileErrorNotACrash)
{
    // Only the first 8 characters are compared, as the number matters here and not the line or the
    // wording. Each parenthesis is another level for whatever works through the expression, so the
    // depth has to be limited before the native stack runs out.
    EXPECT_EQ(outcome("x = " + std::string(5000, '(') + "1" + std::string(5000, ')')).substr(0, 8), "error 28");
    std::string sum = "x = 1";
    for (int i = 0; i < 5000; ++i)
        sum += " + 1";
    // A long sum has no visible nesting, but since "+" groups from the left, each further term
    // puts the expression before it one level deeper.
    EXPECT_EQ(outcome(sum).substr(0, 8), "error 28");
    std::string ifs;
    for (int i = 0; i < 500; ++i)
        ifs += "If 1 Then\n";
    // The blocks are not closed either. Error 28 instead of 1014 for the missing End shows that
    // the nesting limit is reached before the end of the text.
    EXPECT_EQ(outcome(ifs).substr(0, 8), "error 28");
}

TEST(ScriptEngine, DeepRecursionThroughNestedExpressionsFailsCleanly)
{
    // Each level nests the next call deep inside an expression: the stack budget, not
    // only the call depth, has to end it.
    std::string body = "F = 1";
    // Builds 1 + (1 + (1 ... + F(n + 1))), with the call 150 parentheses deep. The depth has to
    // stay below what the compiler accepts, or error 28 would come from there and no recursion
    // would take place. F has no end condition, so only the error can stop it.
    for (int i = 0; i < 150; ++i)
        body += " + (1";
    body += " + F(n + 1)" + std::string(150, ')');
    EXPECT_EQ(outcome("Function F(n)\n" + body + "\nEnd Function\nx = F(1)").substr(0, 8), "error 28");
}

TEST(ScriptEngine, ObjectsStillAliveTerminateWhenTheEngineCloses)
{
    RecordingHost host;
    {
        // The inner block destroys the engine while the host still exists, so prompts from
        // Class_Terminate can be recorded and then checked. They follow "end" because a, b and c
        // are still held by globals when the code finishes.
        ScriptEngine engine(host);
        ASSERT_FALSE(engine.addCode(u"Class C\n Public Name, Other\n Sub Class_Terminate : MsgBox \"term \" & Name : End Sub\nEnd Class\n"
                                    u"Set a = New C : a.Name = \"a\"\nSet b = New C : b.Name = \"b\"\n"
                                    u"Set c = New C : c.Name = \"cycle\" : Set c.Other = c\nMsgBox \"end\""));
    }
    // The cycle is freed without its Terminate, as VBScript never frees it at all.
    EXPECT_EQ(host.shown, (std::vector<std::string>{"end", "term a", "term b"}));
}

TEST(ScriptEngine, RecursionIsBoundedByTheStackNotByACount)
{
    const std::string sum = "Function Sum(n) : If n = 0 Then Sum = 0 Else Sum = n + Sum(n - 1)\nEnd Function\n";
    // 500 * 501 / 2 = 125250: recursion to an ordinary depth must work, while a million levels
    // must end in an error.
    EXPECT_EQ(outcome(sum + "MsgBox Sum(500)"), "125250");
    EXPECT_EQ(outcome(sum + "MsgBox Sum(1000000)"), "error 28 line 1: Out of stack space");

    // On a thread with a small stack the same recursion ends cleanly, sooner.
    struct Run {
        // Carries the text back from the thread. The function handed to pthread_create must be a
        // plain or static one taking a void pointer, so the object is passed as that pointer and
        // cast back.
        std::string result;
        static void* start(void* self)
        {
            // Host and engine are both created inside outcome, so here they live on the small
            // stack and the engine runs entirely in this thread.
            static_cast<Run*>(self)->result = outcome(
                "Function Sum(n) : If n = 0 Then Sum = 0 Else Sum = n + Sum(n - 1)\nEnd Function\nMsgBox Sum(1000000)");
            return nullptr;
        }
    } run;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Half a mebibyte. A depth limit chosen for the larger main stack could overrun this one
    // before it was reached, so the budget has to follow the thread it runs on.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    // Must be an ASSERT: if no thread was started, the function has to return here, because
    // joining an unset handle is undefined.
    ASSERT_EQ(pthread_create(&thread, &attributes, &Run::start, &run), 0);
    // The thread writes into run, a local of this function, so it has to be finished before the
    // result is read or the function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(run.result, "error 28 line 1: Out of stack space");
}

TEST(ScriptEngine, RndRepeatsASeededSequence)
{
    // Randomize with the same number repeats a sequence only if Rnd was called with a negative
    // argument just before, which is why Rnd(-1) stands in front of both. Rnd(0) gives the last
    // number again, here c.
    EXPECT_EQ(outcome("x = Rnd(-1) : Randomize 7 : a = Rnd : b = Rnd\n"
                      "x = Rnd(-1) : Randomize 7 : c = Rnd\n"
                      "MsgBox (a = c) & (a <> b) & (a >= 0 And a < 1) & (Rnd(0) = c)"),
              "TrueTrueTrueTrue");
}

TEST(ScriptEngine, ValuesStayWithinTheLimits)
{
    EXPECT_EQ(outcome("s = \"ab\"\nFor i = 1 To 40\n s = s & s\nNext"), "error 7 line 3: Out of memory");
    EXPECT_EQ(outcome("x = Space(100000000)"), "error 7 line 1: Out of memory");
    // Neither bound is extreme, but bounds are inclusive and multiply to 100001 * 101, about ten
    // million elements. The limit applies to the product.
    EXPECT_EQ(outcome("ReDim a(100000, 100)"), "error 7 line 1: Out of memory");
    RecordingHost host;
    ScriptLimits limits;
    limits.maxArrayElements = 100;
    limits.maxStringLength = 10;
    ScriptEngine engine(host, limits);
    EXPECT_EQ(engine.addCode(u"ReDim a(99)\nReDim a(100)").line, 2);
    // Ten characters are allowed, the eleventh is not. This goes through "+", while the next
    // script appends with "&".
    EXPECT_EQ(engine.addCode(u"x = String(10, \"a\")\nx = x + \"b\"").number, 7);
    // Starting from one character, nine appends succeed and the rest fail. Resume Next goes on
    // each time, and a refused append must leave the text as it was, so the length stays 10.
    ASSERT_FALSE(engine.addCode(u"On Error Resume Next\ny = \"a\"\nFor i = 1 To 20 : y = y & \"a\" : Next\nMsgBox Len(y)"));
    EXPECT_EQ(host.shown.back(), "10");
}

TEST(ScriptEngine, ManyValuesTogetherStayWithinTheRunsBudget)
{
    // Each value is far below its own limit; together they are not.
    struct Case {
        // This local Case hides the one at the top of the file. Its expected text holds only the
        // last prompt or the error, not all prompts joined.
        const char* code;
        const char* expected;
    } cases[] = {
        {"For i = 1 To 100\n ReDim Preserve a(i)\n a(i) = Space(10000)\nNext", "error 7 line 3: Out of memory"},
        {"Set d = CreateObject(\"Scripting.Dictionary\")\nFor i = 1 To 100000\n d(i) = i\nNext", "error 7 line 3: Out of memory"},
        {"Class Big : Public a(1000) : End Class\nReDim keep(1000)\nFor i = 0 To 1000\n Set keep(i) = New Big\nNext", "error 7 line 4: Out of memory"},
        {"For i = 1 To 100\n ReDim a(3000)\n Next\nMsgBox \"arrays given back\"", "arrays given back"},
        {"For i = 1 To 1000000\n s = s & \"0123456789\"\nNext", "error 7 line 2: Out of memory"},
        // Memory a value held is given back when it goes.
        {"For i = 1 To 1000\n s = Space(100000)\n a = Array(s, s)\n Set d = CreateObject(\"Scripting.Dictionary\") : d(1) = s\nNext\nErase a\nMsgBox \"given back\"",
         "given back"},
    };
    for (const Case& c : cases) {
        // Host and engine are new for each case, so memory still held by one script does not count
        // against the next.
        RecordingHost host;
        ScriptLimits limits;
        limits.maxTotalBytes = 1 << 20;
        ScriptEngine engine(host, limits);
        const ScriptError error = engine.addCode(utf8ToUtf16(c.code));
        const std::string result = error ? "error " + std::to_string(error.number) + " line " + std::to_string(error.line) + ": " +
                                               utf16ToUtf8(error.description)
                                         : (host.shown.empty() ? "" : host.shown.back());
        EXPECT_EQ(result, c.expected) << c.code;
    }
}

TEST(ScriptEngine, AHostMayRunTheEngineAgainFromInsideACall)
{
    struct ReenteringHost : RecordingHost {
        // Set only after the engine exists, since the engine needs the host first. No script runs
        // in between, so msgBox does not see the null pointer.
        ScriptEngine* engine = nullptr;
        int msgBox(const std::u16string& prompt, int b, const std::u16string& title) override
        {
            // Records the prompt before running more code, so "outer" comes before "inner" in the
            // list.
            RecordingHost::msgBox(prompt, b, title);
            // Only this prompt starts a nested run. Inner shows a prompt too, and answering that
            // one in the same way would recurse without end.
            if (prompt == u"outer") {
                EXPECT_FALSE(engine->run(u"Inner"));
            }
            // 1 is vbOK, the answer of a box with only an OK button.
            return 1;
        }
    } host;
    ScriptEngine engine(host);
    host.engine = &engine;
    // Deep(50) comes after the nested run on purpose: the outer script has to continue with its
    // own state, and a recursion must still have its room once the inner run has returned.
    EXPECT_FALSE(engine.addCode(u"Sub Inner : MsgBox \"inner\" : End Sub\n"
                                u"Function Deep(n) : If n > 0 Then Deep = Deep(n - 1) Else Deep = 0\nEnd Function\n"
                                u"MsgBox \"outer\"\nMsgBox Deep(50)"));
    EXPECT_EQ(host.shown, (std::vector<std::string>{"outer", "inner", "0"}));
}

TEST(MacroText, DecodesByMarkThenUtf8ThenCodePage932)
{
    // The three leading bytes are the UTF-8 mark. They select the encoding and do not appear in
    // the result.
    EXPECT_EQ(decodeMacroText("\xEF\xBB\xBFMsgBox \"\xE3\x81\x82\""), u"MsgBox \"あ\"");
    // The length is given because the text contains a zero byte, at which a plain conversion from
    // a literal would stop. The literal is split since "a" is a hexadecimal digit and would
    // otherwise be read as part of \xFE. After the mark FF FE the low byte comes first: 61 00 is
    // "a" and 42 30 is U+3042.
    EXPECT_EQ(decodeMacroText(std::string("\xFF\xFE" "a\0\x42\x30", 6)), u"aあ");
    EXPECT_EQ(decodeMacroText(std::string("\xFE\xFF\0a\x30\x42", 6)), u"aあ");
    // Without a mark, valid UTF-8 is taken as such. The next line has the bytes 82 A0; 82 cannot
    // begin a UTF-8 character, so the text falls back to code page 932, where the pair is the same
    // letter.
    EXPECT_EQ(decodeMacroText("x = \xE3\x81\x82"), u"x = あ");
    EXPECT_EQ(decodeMacroText("x = \x82\xA0"), u"x = あ");  // Shift-JIS
}

}  // namespace
}  // namespace kalmio::script::test
