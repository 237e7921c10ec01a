// Times a macro-like loop in the script engine next to the same loop in Python:
// one million iterations of integer arithmetic and two host member calls.
#include <chrono>
#include <cstdio>
#include <string>

#include "script/ScriptEngine.h"
#include "script/Utf16.h"

namespace {

using namespace kalmio::script;

struct QuietHost : ScriptHost {
    int msgBox(const std::u16string& prompt, int, const std::u16string&) override
    {
        std::printf("  script says: %s\n", utf16ToUtf8(prompt).c_str());
        return 1;
    }
    std::u16string inputBox(const std::u16string&, const std::u16string&, const std::u16string&) override
    {
        return {};
    }
};

// A host object with a property and a method, found by name on every call as the
// automation objects are.
class Counter : public DispatchObject {
public:
    int findMember(std::string_view name) const override
    {
        return sameName(name, "value") || name.empty() ? 0 : sameName(name, "twice") ? 1 : -1;
    }
    Variant invoke(int id, InvokeKind kind, std::span<Variant* const> args) override
    {
        if (kind == InvokeKind::Put) {
            value_ = args.back()->toLong();
            return {};
        }
        return id == 0 ? Variant::longValue(value_) : Variant::longValue(args[0]->toLong() * 2);
    }

private:
    int32_t value_ = 0;
};

// The same loop at the top with declared globals, and in a Sub with undeclared locals,
// as macros are often written.
const char* kScript =
    "Dim i, s\n"
    "s = 0\n"
    "For i = 1 To 1000000\n"
    "    s = s + (i * 3 + 7) Mod 11\n"
    "    Counter.Value = Counter.Twice(i)\n"
    "Next\n"
    "MsgBox s & \" \" & Counter.Value\n";

const char* kScriptInSub =
    "Sub Main\n"
    "    t = 0\n"
    "    For j = 1 To 1000000\n"
    "        t = t + (j * 3 + 7) Mod 11\n"
    "        Counter.Value = Counter.Twice(j)\n"
    "    Next\n"
    "    MsgBox t & \" \" & Counter.Value\n"
    "End Sub\n";

const char* kPython =
    "import time\n"
    "class Counter:\n"
    "    def __init__(self): self.value = 0\n"
    "    def twice(self, x): return x * 2\n"
    "def main():\n"
    "    counter = Counter()\n"
    "    start = time.perf_counter()\n"
    "    s = 0\n"
    "    for i in range(1, 1000001):\n"
    "        s = s + (i * 3 + 7) % 11\n"
    "        counter.value = counter.twice(i)\n"
    "    elapsed = time.perf_counter() - start\n"
    "    print('  python says: %d %d' % (s, counter.value))\n"
    "    print('%.3f' % elapsed)\n"
    "main()\n";

bool timeScript(const char* label, const char* code, const char16_t* procedure)
{
    QuietHost host;
    ScriptEngine engine(host);
    engine.addObject(u"Counter", std::make_shared<Counter>());
    const auto start = std::chrono::steady_clock::now();
    ScriptError error = engine.addCode(utf8ToUtf16(code));
    if (!error && procedure)
        error = engine.run(procedure);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (error) {
        std::printf("script failed: %s\n", utf16ToUtf8(error.description).c_str());
        return false;
    }
    std::printf("%s %.3f s for 1,000,000 iterations\n", label, seconds);
    return true;
}

}  // namespace

int main()
{
    if (!timeScript("script engine (globals):", kScript, nullptr) ||
        !timeScript("script engine (in a Sub):", kScriptInSub, u"Main"))
        return 1;

    // The same loop in the machine's Python, for comparison.
    std::string command = "/usr/bin/python3 -c \"";
    for (const char* c = kPython; *c; ++c) {
        if (*c == '"' || *c == '\\' || *c == '$' || *c == '`')
            command += '\\';
        command += *c;
    }
    command += "\"";
    FILE* python = popen(command.c_str(), "r");
    if (!python) {
        std::printf("python: not run\n");
        return 0;
    }
    char line[256];
    std::string last;
    while (std::fgets(line, sizeof line, python)) {
        last = line;
        if (last.rfind("  python", 0) == 0)
            std::fputs(line, stdout);
    }
    pclose(python);
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r'))
        last.pop_back();
    std::printf("python3:                  %s s for 1,000,000 iterations\n", last.c_str());
    return 0;
}
