#include <cstddef>
#include <cstdint>

#include "BoundedScriptHost.h"
#include "script/ScriptEngine.h"
#include "script/Utf16.h"

// A macro may be anything a user typed or was sent: running it must end with a result or
// a script error, never a crash. Runs are bounded by the stop request (time and
// statements) and by small value limits.
namespace {

using namespace kalmio::script;

// Reads and writes its arguments the way the automation members do.
class HostObject : public DispatchObject {
public:
    int findMember(std::string_view name) const override
    {
        if (name.empty() || sameName(name, "value"))
            return 0;
        if (sameName(name, "out"))
            return 1;
        if (sameName(name, "self"))
            return 2;
        if (sameName(name, "fail"))
            return 3;
        return -1;
    }
    Variant invoke(int id, InvokeKind kind, std::span<Variant* const> args) override
    {
        if (kind == InvokeKind::Put) {
            // Objects and arrays are not kept: a reference to itself would never be freed.
            value_ = args.back()->isObject() || args.back()->isArray() ? Variant() : *args.back();
            return {};
        }
        switch (id) {
        case 1:
            for (Variant* arg : args)
                *arg = Variant::integer(7);
            return {};
        case 2: return Variant::object(self_.lock());
        case 3: throw ScriptException{2008, u"failed", u"host", 0};
        default: return value_;
        }
    }
    std::weak_ptr<HostObject> self_;

private:
    Variant value_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BoundedScriptHost host;
    ScriptEngine engine(host, BoundedScriptLimits());
    auto object = std::make_shared<HostObject>();
    object->self_ = object;
    engine.addObject(u"Application", object);
    const std::u16string text = decodeMacroText(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!engine.addCode(text))
        engine.run(u"Main");
    return 0;
}
