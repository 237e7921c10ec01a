// A macro of any origin run against a new font from the program's one-byte template:
// whatever codes, indexes, point flags and huge values it passes to the document members,
// the run ends with a result or a script error, never a crash, and every character's
// outline stays well formed. The members that reach
// files by a path from the macro are left out: a fuzzer must not write where its input
// says.
#include "document/automation/DocumentDispatch.h"
#include "BoundedScriptHost.h"
#include "OutlineInvariant.h"
#include "script/ScriptEngine.h"
#include "script/Utf16.h"
#include "support/TemplateDocument.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using namespace kalmio::script;

class FileFreeDocument : public DispatchObject {
public:
    explicit FileFreeDocument(CDocumentAutomation facade) : m_document(std::move(facade)) {}
    int findMember(std::string_view name) const override
    {
        static constexpr std::array<std::string_view, 9> kFileMembers = {
            "Save", "SaveAs", "Close", "CloseAskSave", "ImportBMPFile", "ImportCSVFile", "ExportCSVFile",
            "DoFilter", "Print"};
        for (std::string_view member : kFileMembers)
            if (sameName(name, member))
                return -1;
        return m_document.findMember(name);
    }
    Variant invoke(int id, InvokeKind kind, std::span<Variant *const> args) override
    {
        return m_document.invoke(id, kind, args);
    }
    std::u16string typeName() const override { return m_document.typeName(); }

private:
    CDocumentDispatch m_document;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The one-byte template: the Japanese one takes most of each run to make.
    CTemplateDocument font(false, FONT_ONEBYTE);
    if (!font.opened)
        __builtin_trap();
    {
        BoundedScriptHost host;
        ScriptEngine engine(host, BoundedScriptLimits());
        engine.addObject(u"Doc", std::make_shared<FileFreeDocument>(CDocumentAutomation(font.doc->AutomationHandle())));
        const std::u16string text = decodeMacroText(std::string_view(reinterpret_cast<const char *>(data), size));
        if (!engine.addCode(text))
            engine.run(u"Main");
    }
    for (const CGlyphEditState &record : font.doc->m_aEditRecord)
        if (!IsWellFormedOutline(record.m_charData))
            __builtin_trap();
    return 0;
}
