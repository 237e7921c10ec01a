// Times a macro-like loop in the script engine next to the same loop in Python:
// one million iterations of integer arithmetic and two host member calls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/ScriptEngine.h"
#include "script/Utf16.h"

namespace {

using namespace kalmio::script;

struct QuietHost : ScriptHost {
    std::u16string said;
    bool stop = false;  // read before every statement, as the program's macro runner gives it
    const bool* stopFlag() const override { return &stop; }
    int msgBox(const std::u16string& prompt, int, const std::u16string&) override
    {
        said = prompt;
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

// Seconds for one run of `code` (and then `procedure`), or a negative figure when it fails.
double timeScript(const char* code, const char16_t* procedure)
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
        return -1;
    }
    // What Python prints too: a faster engine that counts wrong is no faster.
    if (host.said != u"5000005 2000000") {
        std::printf("script said \"%s\"\n", utf16ToUtf8(host.said).c_str());
        return -1;
    }
    return seconds;
}

// Seconds for the same loop in the machine's Python (its own clock, without start-up),
// or a negative figure when it does not run.
double timePython()
{
    std::string command = "/usr/bin/python3 -c \"";
    for (const char* c = kPython; *c; ++c) {
        if (*c == '"' || *c == '\\' || *c == '$' || *c == '`')
            command += '\\';
        command += *c;
    }
    command += "\"";
    FILE* python = popen(command.c_str(), "r");
    if (!python)
        return -1;
    char line[256];
    std::string last, said;
    while (std::fgets(line, sizeof line, python)) {
        last = line;
        if (last.rfind("  python says: ", 0) == 0)
            said = last;
    }
    const int status = pclose(python);
    if (said != "  python says: 5000005 2000000\n")
        return -1;
    return status == 0 && !last.empty() ? std::atof(last.c_str()) : -1;
}

}  // namespace

// bench_script_loop [repetitions]: the three loops take turns, so that a machine whose
// load changes meanwhile weighs on all of them alike; each gets its best time.
int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    double globals = 1e9, inSub = 1e9, python = 1e9;
    for (int round = 0; round < repetitions; ++round) {
        const double g = timeScript(kScript, nullptr);
        const double s = timeScript(kScriptInSub, u"Main");
        const double p = timePython();
        if (g < 0 || s < 0 || p < 0) {
            std::printf("%s did not run\n", p < 0 ? "python3" : "the script");
            return 1;
        }
        std::printf("round %d: globals %.3f s, in a Sub %.3f s, python3 %.3f s\n", round + 1, g, s, p);
        globals = std::min(globals, g);
        inSub = std::min(inSub, s);
        python = std::min(python, p);
    }
    std::printf("best of %d, 1,000,000 iterations each:\n", repetitions);
    std::printf("  script engine (globals):  %.3f s (%.2fx python3)\n", globals, globals / python);
    std::printf("  script engine (in a Sub): %.3f s (%.2fx python3)\n", inSub, inSub / python);
    std::printf("  python3:                  %.3f s\n", python);
    // The slower of the two script loops over Python's.
    std::printf("ratio %.2f\n", std::max(globals, inSub) / python);
    return 0;
}
