/*
 * Lets scripts drive the application through one member table and one switch. A name is looked up
 * in kMembers to get its id, and invoke pairs that id with its table row and the arguments before
 * forwarding to the CKalmioAutoProxy held by the object. Documents that the proxy returns are
 * wrapped in new document objects, or in a null object when there is none. The bus reads the same
 * table through ApplicationMembers(), so a change to a row changes both sides.
 */
#include "app/automation/ApplicationDispatch.h"

#include "document/automation/AutomationDispatch.h"
#include "document/automation/DocumentDispatch.h"

using kalmio::script::InvokeKind;
using kalmio::script::Variant;
using kalmio::script::VarType;

namespace {

// Ids start at 1 because 0 stands for the default member, which invoke replaces with Name. They
// link the table rows to the cases in invoke.
enum ApplicationMember {
    Name = 1, FullName, Path, Version, Application, Parent, Visible, Left, Top, Width, Height,
    ActiveDocument, NewFile, OpenFile, Quit, OpenEUDC, LinkEUDC, GetEUDCFilePath, GetFontFilePath,
    OpenInstalledFont, Hwnd, PeekAndPumpMessage,
};

using T = AutomationType;
// The two flags in a row say whether it is a property and whether it is read-only. A new member
// needs an enumerator, a row here and a case in invoke; without the case, invoke falls through and
// returns an empty Variant.
const std::vector<AutomationMember> kMembers = {
    {"Name", Name, true, true, T::String, {}},
    {"FullName", FullName, true, true, T::String, {}},
    {"Path", Path, true, true, T::String, {}},
    {"Version", Version, true, true, T::String, {}},
    {"Application", Application, true, true, T::Object, {}},
    {"Parent", Parent, true, true, T::Object, {}},
    {"Visible", Visible, true, false, T::Bool, {}},
    {"Left", Left, true, false, T::Float, {}},
    {"Top", Top, true, false, T::Float, {}},
    {"Width", Width, true, false, T::Float, {}},
    {"Height", Height, true, false, T::Float, {}},
    {"ActiveDocument", ActiveDocument, true, true, T::Object, {}},
    {"NewFile", NewFile, false, false, T::Object, {T::Short, T::Bool}},
    {"OpenFile", OpenFile, false, false, T::Object, {T::String, T::Variant}},
    {"Quit", Quit, false, false, T::Void, {}},
    {"OpenEUDC", OpenEUDC, false, false, T::Object, {T::String}},
    {"LinkEUDC", LinkEUDC, false, false, T::Void, {T::String, T::String}},
    {"GetEUDCFilePath", GetEUDCFilePath, false, false, T::String, {T::String}},
    {"GetFontFilePath", GetFontFilePath, false, false, T::String, {T::String}},
    {"OpenInstalledFont", OpenInstalledFont, false, false, T::Object, {T::String}},
    {"Hwnd", Hwnd, true, true, T::Long, {}},
    {"PeekAndPumpMessage", PeekAndPumpMessage, false, false, T::Void, {}},
};

// The document members' object over a document, Nothing for none.
Variant DocumentObject(const std::weak_ptr<CKalmioDoc> &document)
{
    // expired() is also true for a weak pointer that never had an owner, so a closed document and
    // no document at all give the same null object.
    if (document.expired())
        return Variant::object(nullptr);
    return Variant::object(std::make_shared<CDocumentDispatch>(CDocumentAutomation(document)));
}

// A collection member by index (Integer or Long) or by full name; any other type is
// nothing usable.
AutomationOpenOption OpenOptionOf(const Variant &value)
{
    // Integer is widened to 32 bits so that a short index is passed on as a number just as a Long
    // is.
    switch (value.type()) {
    case VarType::Integer: return int32_t(value.integerValue());
    case VarType::Long: return value.longValueOf();
    case VarType::String: return value.toUtf8();
    default: return {};
    }
}

CKalmioAutoProxy::WindowEdge EdgeOf(ApplicationMember member)
{
    // A pointer to the field lets one get and one put in invoke serve all four edges. Left takes
    // the default branch, so a member that is not an edge must not be passed in.
    switch (member) {
    case Top: return &AutomationWindowRect::top;
    case Width: return &AutomationWindowRect::width;
    case Height: return &AutomationWindowRect::height;
    default: return &AutomationWindowRect::left;
    }
}

}  // namespace

std::span<const AutomationMember> ApplicationMembers() { return kMembers; }

std::shared_ptr<CApplicationDispatch> CApplicationDispatch::Create(IAutomationAppSite &site)
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new. The
    // object has to be owned by a shared_ptr because invoke calls shared_from_this().
    std::shared_ptr<CApplicationDispatch> object(new CApplicationDispatch(site));
    SetCurrentApplicationObject(object);
    return object;
}

int CApplicationDispatch::findMember(std::string_view name) const { return FindDispatchId(kMembers, name); }

Variant CApplicationDispatch::invoke(int dispatchId, InvokeKind kind, std::span<Variant *const> args)
{
    // Id 0 becomes Name before the row is looked up, so the switch below works with table ids.
    const AutomationArguments a(kMembers, dispatchId == 0 ? Name : dispatchId, kind, args);
    // Any kind other than Put counts as a read or a method call. Visible and the four edges are
    // the members that look at this.
    const bool put = kind == InvokeKind::Put;
    CKalmioAutoProxy &p = m_proxy;
    switch (a.Member().dispatchId) {
    case Name: return a.Result(p.Name());
    case FullName: return a.Result(p.FullName());
    case Path: return a.Result(p.Path());
    case Version: return a.Result(p.Version());
    case Application:
    case Parent: return Variant::object(shared_from_this());
    case Visible:
        if (!put)
            return Variant::boolean(p.Visible());
        p.SetVisible(a.Bool(0));
        break;
    case Left:
    case Top:
    case Width:
    case Height: {
        const CKalmioAutoProxy::WindowEdge edge = EdgeOf(ApplicationMember(a.Member().dispatchId));
        if (!put)
            return Variant::single(p.GetWindowEdge(edge));
        p.SetWindowEdge(edge, a.Float(0));
        break;
    }
    case ActiveDocument: return DocumentObject(p.ActiveDocument());
    case NewFile: return DocumentObject(p.NewFile(a.Short(0), a.Bool(1)));
    // The second argument is declared as a Variant, so it is taken raw and its own subtype decides
    // between index and name.
    case OpenFile: return DocumentObject(p.OpenFile(a.String(0), OpenOptionOf(a.Raw(1))));
    case Quit: p.Quit(); break;
    case OpenEUDC: return DocumentObject(p.OpenEUDC(a.String(0)));
    case LinkEUDC: p.LinkEUDC(a.String(0), a.String(1)); break;
    case GetEUDCFilePath: return a.Result(p.GetEUDCFilePath(a.String(0)));
    case GetFontFilePath: return a.Result(p.GetFontFilePath(a.String(0)));
    case OpenInstalledFont: return DocumentObject(p.OpenInstalledFont(a.String(0)));
    case Hwnd: return Variant::longValue(p.Hwnd());
    case PeekAndPumpMessage: p.PeekAndPumpMessage(); break;
    }
    // Reached after a property put and after the members without a result, such as Quit.
    return Variant();
}
