// Times a macro-like loop in the script engine next to the same loop in Python:
// one million iterations of integer arithmetic and two host member calls. Each runs
// kRounds times; the best counts, and the last line gives the engine's time over Python's.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "script/ScriptEngine.h"
#include "script/Utf16.h"

namespace {

using namespace kalmio::script;

constexpr int kRounds = 3;

struct QuietHost : ScriptHost {
    int msgBox(const std::u16string& prompt, int, const std::u16string&) override
    {
        static bool said = false;   // once for all rounds
        if (!said)
            std::printf("  script says: %s\n", utf16ToUtf8(prompt).c_str());
        said = true;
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
    "    return elapsed\n"
    "print('%.3f' % min(main() for _ in range(ROUNDS)))\n";

// The best of kRounds runs of the code in a fresh engine, in seconds; negative when it fails.
double timeScript(const char* label, const char* code, const char16_t* procedure)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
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
            return -1;
        }
        best = std::min(best, seconds);
    }
    std::printf("%s %.3f s for 1,000,000 iterations\n", label, best);
    return best;
}

}  // namespace

int main()
{
    const double globals = timeScript("script engine (globals):", kScript, nullptr);
    const double inSub = timeScript("script engine (in a Sub):", kScriptInSub, u"Main");
    if (globals < 0 || inSub < 0)
        return 1;

    // The same loop in the machine's Python, for comparison, as many rounds.
    std::string pythonCode = kPython;
    pythonCode.replace(pythonCode.find("ROUNDS"), 6, std::to_string(kRounds));
    std::string command = "/usr/bin/python3 -c \"";
    for (const char* c = pythonCode.c_str(); *c; ++c) {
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
    const double pythonSeconds = std::atof(last.c_str());
    if (pythonSeconds > 0)
        std::printf("ratio over python3 (best of %d each): globals %.2f, in a Sub %.2f\n", kRounds,
                    globals / pythonSeconds, inSub / pythonSeconds);
    return 0;
}
