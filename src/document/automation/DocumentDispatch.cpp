/*
 * Offers the document to the macro engine as members that are found by name and called by number.
 * The table kMembers holds each member's name, id, types and argument rules; findMember searches
 * it for the id, and invoke uses that id to pick the call. AutomationArguments pairs the id with
 * its table entry and hands out the arguments as typed values, which go to the CDocumentAutomation
 * facade. Results come back wrapped as a Variant, and calls without a result end in an empty one.
 * A new member needs an enumerator, a table entry at the same position and a case in invoke.
 */
#include "document/automation/DocumentDispatch.h"

#include "document/automation/AutomationDispatch.h"

using kalmio::script::InvokeKind;
using kalmio::script::Variant;

namespace {

// The numbers start at 1 because invoke takes 0 as the default member. Each number is also the
// member's place in kMembers counted from 1, so both lists must keep the same order, and a new
// member belongs at the end so that the existing ids stay as they are.
enum DocumentMember {
    Name = 1, FullName, Path, Application, Parent, Saved, Width, LeftSideBearing, RightSideBearing,
    TopSideBearing, BottomSideBearing, VerticalCenter, TotalPoint, UnitsPerEm, Ascent, Descent, SetCode,
    ViewNextCode, ViewPreviousCode, Save, SaveAs, Close, Print, Activate, AddPoint, GetPoint, MovePoint,
    MoveSelectedPoint, SelectAll, Select, UnSelectAll, SetLeftRightSideBearing, SetTopBottomSideBearing, Cut,
    Copy, Paste, Delete, Reverse, ImportBMPFile, ImportCSVFile, ExportCSVFile, DoFilter, IsRegisteredCode,
    GetNoRegisteredEUDCCode, SetCode2, CloseAskSave, DeleteOverlapOutline, GetCode, GetPoint2,
};
// Adding or removing an enumerator ahead of GetPoint2 stops the build here. The order of the
// entries in kMembers is not covered and has to be kept by hand.
static_assert(GetPoint2 == 49, "dispatch ids are the members' positions");

using T = AutomationType;

// Properties are read-only unless the entry says otherwise. Passing false needs a matching put
// branch in invoke, as Width, VerticalCenter, Ascent and Descent have.
AutomationMember Property(std::string_view name, int id, T type, bool readOnly = true)
{
    return {name, id, true, readOnly, type, {}};
}

// byReference: bit i set when argument i receives a value.
AutomationMember Method(std::string_view name, int id, std::vector<T> arguments = {}, T result = T::Void,
                        unsigned byReference = 0)
{
    // The readOnly field counts only for properties, so it is plainly false here. As an example of
    // the mask, GetPoint's 0b1110 marks arguments 1, 2 and 3 as receiving x, y and flags, while
    // argument 0, the index, is only read.
    return {name, id, false, false, result, std::move(arguments), byReference};
}

// A lambda builds the table so that one entry can still be adjusted before the vector becomes
// const. That step finds its entry by id: GetCode is 48 and sits at index 47. The vector is filled
// during static initialisation, so static initialisers in other source files must not count on it
// being ready.
const std::vector<AutomationMember> kMembers = [] {
    std::vector<AutomationMember> members = {
        Property("Name", Name, T::String),
        Property("FullName", FullName, T::String),
        Property("Path", Path, T::String),
        Property("Application", Application, T::Object),
        Property("Parent", Parent, T::Object),
        Property("Saved", Saved, T::Bool),
        Property("Width", Width, T::Short, false),
        Property("LeftSideBearing", LeftSideBearing, T::Short),
        Property("RightSideBearing", RightSideBearing, T::Short),
        Property("TopSideBearing", TopSideBearing, T::Short),
        Property("BottomSideBearing", BottomSideBearing, T::Short),
        Property("VerticalCenter", VerticalCenter, T::Short, false),
        Property("TotalPoint", TotalPoint, T::Long),
        Property("UnitsPerEm", UnitsPerEm, T::Short),
        Property("Ascent", Ascent, T::Short, false),
        Property("Descent", Descent, T::Short, false),
        Method("SetCode", SetCode, {T::Short, T::Long, T::Bool}),
        Method("ViewNextCode", ViewNextCode),
        Method("ViewPreviousCode", ViewPreviousCode),
        Method("Save", Save),
        Method("SaveAs", SaveAs, {T::String}),
        Method("Close", Close, {T::Bool, T::String}),
        Method("Print", Print, {T::Short, T::Short, T::Short}),
        Method("Activate", Activate),
        Method("AddPoint", AddPoint, {T::Short, T::Short, T::Short}),
        Method("GetPoint", GetPoint, {T::Long, T::Short, T::Short, T::Short}, T::Void, 0b1110),
        Method("MovePoint", MovePoint, {T::Long, T::Short, T::Short}),
        Method("MoveSelectedPoint", MoveSelectedPoint, {T::Short, T::Short}),
        Method("SelectAll", SelectAll),
        Method("Select", Select, {T::Long, T::Long}),
        Method("UnSelectAll", UnSelectAll),
        Method("SetLeftRightSideBearing", SetLeftRightSideBearing, {T::Short, T::Short, T::Bool}),
        Method("SetTopBottomSideBearing", SetTopBottomSideBearing, {T::Short, T::Short}),
        Method("Cut", Cut),
        Method("Copy", Copy),
        Method("Paste", Paste),
        Method("Delete", Delete),
        Method("Reverse", Reverse),
        Method("ImportBMPFile", ImportBMPFile, {T::String}),
        Method("ImportCSVFile", ImportCSVFile, {T::String}),
        Method("ExportCSVFile", ExportCSVFile, {T::String, T::Bool}),
        Method("DoFilter", DoFilter, {T::String}),
        Method("IsRegisteredCode", IsRegisteredCode, {T::Short, T::Long, T::Bool}, T::Bool),
        Method("GetNoRegisteredEUDCCode", GetNoRegisteredEUDCCode, {}, T::Long),
        Method("SetCode2", SetCode2, {T::Short, T::Long, T::Bool, T::Bool}),
        Method("CloseAskSave", CloseAskSave, {}, T::Long),
        Method("DeleteOverlapOutline", DeleteOverlapOutline),
        Method("GetCode", GetCode, {T::Short, T::Variant}, T::Long, 0b10),
        Method("GetPoint2", GetPoint2, {T::Long, T::Variant, T::Variant, T::Variant}, T::Void, 0b1110),
    };
    // GetCode's direction is asked for only when wanted.
    members[GetCode - 1].optionalArguments = 1;
    return members;
}();

}  // namespace

// The span refers to the static vector without copying it, so it stays valid while the program
// runs.
std::span<const AutomationMember> DocumentMembers() { return kMembers; }

int CDocumentDispatch::findMember(std::string_view name) const
{
    return FindDispatchId(kMembers, name);
}

// Property reads, property writes and method calls all come through this one switch. Argument
// positions count from 0 and must agree with the argument types listed in kMembers.
Variant CDocumentDispatch::invoke(int dispatchId, InvokeKind kind, std::span<Variant *const> args)
{
    // Id 0 is replaced by Name, so using the document as a plain value gives its name. The switch
    // then takes the id from the table entry and needs no case for 0.
    const AutomationArguments a(kMembers, dispatchId == 0 ? Name : dispatchId, kind, args);
    const bool put = kind == InvokeKind::Put;
    CDocumentAutomation &f = m_facade;
    switch (a.Member().dispatchId) {
    case Name: return a.Result(f.Name());
    case FullName: return a.Result(f.FullName());
    case Path: return a.Result(f.Path());
    case Application:
    // Both members give the application object, since the document's parent is the application
    // itself.
    case Parent: return Variant::object(CurrentApplicationObject());
    case Saved: return Variant::boolean(f.Saved());
    case Width:
        // A settable property arrives here for reading and for writing. When writing, the new
        // value is argument 0 and the result stays empty.
        if (!put)
            return Variant::integer(f.Width());
        f.SetWidth(a.Short(0));
        break;
    case LeftSideBearing: return Variant::integer(f.LeftSideBearing());
    case RightSideBearing: return Variant::integer(f.RightSideBearing());
    case TopSideBearing: return Variant::integer(f.TopSideBearing());
    case BottomSideBearing: return Variant::integer(f.BottomSideBearing());
    case VerticalCenter:
        if (!put)
            return Variant::integer(f.VerticalCenter());
        f.SetVerticalCenter(a.Short(0));
        break;
    // The count is 32 bits wide and goes out as a long, while the 16-bit metrics go out as
    // integers. This keeps the results in step with T::Long and T::Short in the table.
    case TotalPoint: return Variant::longValue(f.TotalPoint());
    case UnitsPerEm: return Variant::integer(f.UnitsPerEm());
    case Ascent:
        if (!put)
            return Variant::integer(f.Ascent());
        f.SetAscent(a.Short(0));
        break;
    case Descent:
        if (!put)
            return Variant::integer(f.Descent());
        f.SetDescent(a.Short(0));
        break;
    case SetCode: f.SetCode(a.Short(0), a.Long(1), a.Bool(2)); break;
    // This is SetCode with a fourth argument for the new window; the three-argument form leaves
    // that at its default of false.
    case SetCode2: f.SetCode(a.Short(0), a.Long(1), a.Bool(2), a.Bool(3)); break;
    case ViewNextCode: f.ViewNextCode(); break;
    case ViewPreviousCode: f.ViewPreviousCode(); break;
    case Save: f.Save(); break;
    case SaveAs: f.SaveAs(a.String(0)); break;
    case Close: f.Close(a.Bool(0), a.String(1)); break;
    case Print: break;  // printing is the print command's
    case Activate: f.Activate(); break;
    case AddPoint: f.AddPoint(a.Short(0), a.Short(1), a.Short(2)); break;
    case GetPoint:
    case GetPoint2:
        // Both members run the same code and differ only in the table, where the receiving
        // arguments are Short for GetPoint and Variant for GetPoint2. Without an active character
        // there is no point, and the caller's variables keep their values. A point at 100, -20
        // with flags 1 puts those three numbers into arguments 1 to 3.
        if (const auto point = f.GetPoint(a.Long(0))) {
            *args[1] = Variant::integer(point->x);
            *args[2] = Variant::integer(point->y);
            *args[3] = Variant::integer(point->flags);
        }
        break;
    case MovePoint: f.MovePoint(a.Long(0), a.Short(1), a.Short(2)); break;
    case MoveSelectedPoint: f.MoveSelectedPoint(a.Short(0), a.Short(1)); break;
    case SelectAll: f.SelectAll(); break;
    case Select: f.Select(a.Long(0), a.Long(1)); break;
    case UnSelectAll: f.UnSelectAll(); break;
    case SetLeftRightSideBearing: f.SetLeftRightSideBearing(a.Short(0), a.Short(1), a.Bool(2)); break;
    case SetTopBottomSideBearing: f.SetTopBottomSideBearing(a.Short(0), a.Short(1)); break;
    case Cut: f.Cut(); break;
    case Copy: f.Copy(); break;
    case Paste: f.Paste(); break;
    case Delete: f.Delete(); break;
    case Reverse: f.Reverse(); break;
    case DeleteOverlapOutline: f.DeleteOverlapOutline(); break;
    case ImportBMPFile: f.ImportBMPFile(a.String(0)); break;
    case ImportCSVFile: f.ImportCSVFile(a.String(0)); break;
    case ExportCSVFile: f.ExportCSVFile(a.String(0), a.Bool(1)); break;
    case DoFilter: f.DoFilter(a.String(0)); break;
    case IsRegisteredCode: return Variant::boolean(f.IsRegisteredCode(a.Short(0), a.Long(1), a.Bool(2)));
    case GetNoRegisteredEUDCCode: return Variant::longValue(f.GetNoRegisteredEUDCCode());
    case CloseAskSave: return Variant::longValue(f.CloseAskSave());
    case GetCode: {
        // The facade raises for a missing edit window or a bad kind, and it does so before the
        // caller's variable is written.
        const CDocumentAutomation::Code code = f.GetCode(a.Short(0));
        // The direction is optional, so a call with the kind alone has one argument and no args[1]
        // to write to.
        if (args.size() > 1)
            *args[1] = Variant::boolean(code.vertical);
        // The code goes out as a long to keep it positive: F040 gives 61504, where a 16-bit
        // integer would show -4032.
        return Variant::longValue(code.code);
    }
    }
    // Property writes, methods without a result and the point getters end here.
    return Variant();
}
