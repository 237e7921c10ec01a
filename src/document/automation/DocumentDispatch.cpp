#include "document/automation/DocumentDispatch.h"

#include "document/automation/AutomationDispatch.h"

using kalmio::script::InvokeKind;
using kalmio::script::Variant;

namespace {

enum DocumentMember {
    Name = 1, FullName = 2, Path = 3, Saved = 6, Width = 7, LeftSideBearing = 8, RightSideBearing = 9,
    TotalPoint = 13, UnitsPerEm = 14, Save = 20, SaveAs = 21, AddPoint = 25, GetPoint = 26,
    MovePoint = 27, MoveSelectedPoint = 28, SetLeftRightSideBearing = 32, GetPoint2 = 49,
    Application = 4, Parent = 5,
};

using T = AutomationType;
const std::vector<AutomationMember> kMembers = {
    {"Name", Name, true, true, T::String, {}},
    {"FullName", FullName, true, true, T::String, {}},
    {"Path", Path, true, true, T::String, {}},
    {"Application", Application, true, true, T::Object, {}},
    {"Parent", Parent, true, true, T::Object, {}},
    {"Saved", Saved, true, true, T::Bool, {}},
    {"Width", Width, true, true, T::Short, {}},
    {"LeftSideBearing", LeftSideBearing, true, true, T::Short, {}},
    {"RightSideBearing", RightSideBearing, true, true, T::Short, {}},
    {"TotalPoint", TotalPoint, true, true, T::Long, {}},
    {"UnitsPerEm", UnitsPerEm, true, true, T::Short, {}},
    {"Save", Save, false, false, T::Void, {}},
    {"SaveAs", SaveAs, false, false, T::Void, {T::String}},
    {"AddPoint", AddPoint, false, false, T::Void, {T::Short, T::Short, T::Short}},
    {"GetPoint", GetPoint, false, false, T::Void, {T::Long, T::Short, T::Short, T::Short}, 0b1110},
    {"MovePoint", MovePoint, false, false, T::Void, {T::Long, T::Short, T::Short}},
    {"MoveSelectedPoint", MoveSelectedPoint, false, false, T::Void, {T::Short, T::Short}},
    {"SetLeftRightSideBearing", SetLeftRightSideBearing, false, false, T::Void, {T::Short, T::Short, T::Bool}},
    {"GetPoint2", GetPoint2, false, false, T::Void, {T::Long, T::Variant, T::Variant, T::Variant}, 0b1110},
};

}  // namespace

std::span<const AutomationMember> DocumentMembers() { return kMembers; }

int CDocumentDispatch::findMember(std::string_view name) const
{
    return FindDispatchId(kMembers, name);
}

Variant CDocumentDispatch::invoke(int dispatchId, InvokeKind kind, std::span<Variant *const> args)
{
    const AutomationArguments a(kMembers, dispatchId == 0 ? Name : dispatchId, kind, args);
    switch (a.Member().dispatchId) {
    case Name: return a.Result(m_facade.Name());
    case FullName: return a.Result(m_facade.FullName());
    case Path: return a.Result(m_facade.Path());
    case Application:
    case Parent: return Variant::object(CurrentApplicationObject());
    case Saved: return Variant::boolean(m_facade.Saved());
    case Width: return Variant::integer(m_facade.Width());
    case LeftSideBearing: return Variant::integer(m_facade.LeftSideBearing());
    case RightSideBearing: return Variant::integer(m_facade.RightSideBearing());
    case TotalPoint: return Variant::longValue(m_facade.TotalPoint());
    case UnitsPerEm: return Variant::integer(m_facade.UnitsPerEm());
    case Save: m_facade.Save(); break;
    case SaveAs: m_facade.SaveAs(a.String(0)); break;
    case AddPoint: m_facade.AddPoint(a.Short(0), a.Short(1), a.Short(2)); break;
    case GetPoint:
    case GetPoint2:
        if (const auto point = m_facade.GetPoint(a.Long(0))) {
            *args[1] = Variant::integer(point->x);
            *args[2] = Variant::integer(point->y);
            *args[3] = Variant::integer(point->flags);
        }
        break;
    case MovePoint: m_facade.MovePoint(a.Long(0), a.Short(1), a.Short(2)); break;
    case MoveSelectedPoint: m_facade.MoveSelectedPoint(a.Short(0), a.Short(1)); break;
    case SetLeftRightSideBearing: m_facade.SetLeftRightSideBearing(a.Short(0), a.Short(1), a.Bool(2)); break;
    }
    return Variant();
}
