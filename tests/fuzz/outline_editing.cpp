// Editing sequences on one character: the point, contour and transform commands with
// undo and redo, the tools' mouse and arrow keys, on an outline and a selection made from
// the input. A command runs only when the menus would offer it, as in the program; keys
// may come during a drag. Every step must leave a well-formed outline.
#include "OutlineInvariant.h"
#include "document/OutlineSelection.h"
#include "document/PointCommands.h"
#include "document/ToolCommands.h"
#include "document/TransformCommands.h"
#include "views/OutlineToolController.h"
#include "../views/RecordingViewHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// Hands out the fuzz bytes front to back. Once they are used up, Byte gives 0 instead of reading
// past the end, so code in the middle of a step still gets a value for each field, and the step
// loop stops at its next Empty test.
class CInput {
public:
    CInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Gives the whole signed range, -32768 to 32767, so coordinates and command arguments reach
    // the extremes of the type.
    int16_t Word() { return int16_t(uint16_t(Byte()) << 8 | Byte()); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The add-point dialog keeps what it shows greyed out, whatever the answer says.
struct CDialogSite : CRecordingViewHost {
    bool RunAddPointDialog(CAddPointRequest &request) override
    {
        // Copied before the base call, which gets the request by reference and can overwrite the
        // fields that must stay as they were asked.
        const CAddPointRequest asked = request;
        if (!CRecordingViewHost::RunAddPointDialog(request))
            return false;
        if (asked.disableOffCurve)
            request.pointKind = asked.pointKind;
        if (asked.disableContourEnd)
            request.contourEnd = asked.contourEnd;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CInput in(data, size);
    CDialogSite site;
    // A reference into the site's record: the setup below, the commands working through the site
    // and the check after each step all see the same outline.
    CCharData &c = site.record.m_charData;
    // Closed contours of three to ten points, the last one perhaps still being drawn.
    const int contours = in.Byte() % 6;
    for (int k = 0; k < contours; ++k) {
        const int count = 3 + in.Byte() % 8;
        // Kept as an index, since push_back may move the points and would leave a pointer to the
        // first one dangling.
        const size_t start = c.m_aPoints.size();
        for (int i = 0; i < count; ++i) {
            const uint8_t kind = in.Byte();
            COutlinePoint p{in.Word(), in.Word(), uint16_t((kind & 1 ? PT_ONCURVE : 0) | (kind & 2 ? PT_SELECTED : 0))};
            c.m_aPoints.push_back(p);
        }
        // Set after the points are in, so the first one is on-curve whatever its kind byte said. A
        // contour of three points that begins at index 5 gets its start flag at 5 and its end flag
        // at 7.
        c.m_aPoints[start].flags |= PT_FIRST | PT_ONCURVE;
        c.m_aPoints.back().flags |= PT_LAST;
    }
    // Taking away the last end flag reopens the final contour. The flag, m_bNewContour and
    // m_nContourStart describe that state together and have to change together. An empty outline
    // has no last point and draws no byte here.
    if (!c.m_aPoints.empty() && in.Byte() & 1) {
        c.m_aPoints.back().flags &= uint16_t(~PT_LAST);
        c.m_bNewContour = false;
        c.m_nContourStart = ContourFirstPoint(c.m_aPoints, int(c.m_aPoints.size()) - 1);
    }
    c.m_nAdvanceWidth = 1000;
    c.m_nTopLine = 880;
    c.m_nBottomLine = -120;
    site.partSelect = in.Byte() & 1;
    site.record.ResetUndo();
    // The selection flags were written straight into the points, not by a command, so the
    // selection box is brought up to date here before the first step.
    COutlineSelection(site.record).RefreshSelectionBox(true, site.partSelect);

    // These two outlive the steps: the transforms share one set of values, and a drag begun by a
    // button press in one step can go on with moves and a release in later ones. The command
    // objects are built anew in each step.
    CTransformValues values;
    COutlineToolController controller(site);
    // Tools by their commands, in the drawing toolbar's order.
    const int tools[] = {32773, 33017, 32786, 32776, 32821, 32822, 32818, 32820, 33012, 33007, 33008, 33010, 33009};
    // Every change keeps a copy of the outline for undo: long sequences only cost time.
    for (int step = 0; step < 200 && !in.Empty(); ++step) {
        CPointCommands points(site);
        CContourCommands contour(site);
        CTransformCommands transform(site, values);
        const int n = int(c.m_aPoints.size());
        // Taken from the outline as it is before this step's command, so it is a valid index for
        // one use. With no points it is 0 and names nothing, which is why the cases that index
        // with it test n first.
        const int popup = n ? in.Byte() % n : 0;
        auto mouse = [&] {
            // At a point of the outline, or anywhere; always on a screen of 4000 pixels
            // around the window, as a mouse is.
            const uint8_t where = in.Byte();
            CMouseInput m;
            if (n && where & 1) {
                const COutlinePoint &p = c.m_aPoints[size_t(popup)];
                // The top three bits shift the press by -4 to 3 outline units, so it lands on the
                // point or just beside it; the lower five are the flags. For 0xA1 the shift is 5 -
                // 4 = 1, with no modifier and no button.
                m.device = CRecordingViewHost::Device(p.x + (where >> 5) - 4, p.y);
            } else {
                m.device = QPoint(in.Word(), in.Word());
            }
            m.device = QPoint(std::clamp(m.device.x(), -1000, 3000), std::clamp(m.device.y(), -1000, 3000));
            m.shift = where & 2;
            m.ctrl = where & 4;
            m.alt = where & 8;
            m.leftButton = where & 16;
            // Gives -1 for no hit, or an index from 0 to n - 1. With four points a byte of 7 gives
            // 7 % 5 - 1 = 1, and a byte of 5 gives -1 again.
            site.contourUnderPixel = n && in.Byte() & 1 ? in.Byte() % (n + 1) - 1 : -1;
            site.segmentUnderPixel = n && in.Byte() & 1 ? in.Byte() % (n + 1) - 1 : -1;
            return m;
        };
        // The value runs from 0 to 43, so the default case stands for 43 alone. Several labels on
        // one mouse action make it come up more often than a single command.
        switch (in.Byte() % 44) {
        case 0: if (points.CanSelectAll()) points.SelectAllPoints(); break;
        case 1: if (points.CanDeselectAll()) points.DeselectAllPoints(); break;
        case 2: if (points.CanDelete()) points.DeleteSelectedPoints(); break;
        case 3: if (points.CanCut()) points.OnEditCut(); break;
        case 4: if (n) points.OnPopupDeletePoint(popup); break;
        case 5: if (n) points.InsertPoint(popup, in.Byte() & 1); break;
        case 6: if (points.CanPopupToOnCurve(popup)) points.OnPopupToOnCurve(popup); break;
        case 7: if (points.CanPopupToOffCurve(popup)) points.OnPopupToOffCurve(popup); break;
        case 8: points.OnEditToOnCurve(); break;
        case 9: points.OnEditToOffCurve(); break;
        case 10: if (points.HasWholeSelectedContour()) points.ReverseSelectedContours(); break;
        case 11: points.DeleteDuplicatePoints(); break;
        case 12: if (points.CanUndo()) points.UndoEdit(); break;
        case 13: if (points.CanRedo()) points.RedoEdit(); break;
        // Offered for closed outlines only, so a contour still being drawn is left out of overlap
        // removal.
        case 14: if (points.IsOutlineClosed()) points.DeleteOverlapOutlines(); break;
        case 15: if (contour.CanJoinContours()) contour.OnJoinContours(); break;
        case 16: if (contour.CanCutContour()) contour.OnCutContour(); break;
        case 17: if (contour.CanMirror()) contour.OnMirrorHorizontal(); break;
        case 18: if (contour.CanMirror()) contour.OnMirrorVertical(); break;
        case 19: if (contour.HasSelectedPoint()) contour.OnCenterLeftRight(uint16_t(in.Word())); break;
        case 20: if (contour.HasSelectedPoint()) contour.OnCenterTopBottom(in.Word(), in.Word()); break;
        // The remainder keeps the sign of the word, so angles run from -360 to 360: -400 becomes
        // -39.
        case 21: transform.Rotate(in.Word() % 361); break;
        // Slants stay within -89 to 89 degrees and so never reach 90, where the tangent has no
        // finite value.
        case 22: transform.VertSlant(in.Word() % 90); break;
        case 23: transform.HorzSlant(in.Word() % 90); break;
        case 24: transform.Scale(in.Byte() & 1, in.Word(), in.Word(), in.Word()); break;
        case 25: transform.Move(in.Byte() & 1, in.Word(), in.Word()); break;
        case 26: transform.SetCenter(in.Byte() % 10, in.Word(), in.Word()); break;
        case 27:
            if (n)
                c.m_aPoints[size_t(popup)].flags ^= PT_SELECTED;
            break;
        case 28: {
            // The answer is queued before the command because the dialog asks for it while the
            // command runs. The bytes are drawn even when the command is not available, so the
            // rest of the input is read the same way in both cases.
            site.addPointAnswers.push_back(CAddPointRequest{false, false, in.Byte() & 1, in.Word(), in.Word(), bool(in.Byte() & 1)});
            if (points.CanAddControlPoint())
                points.AddControlPoint();
            break;
        }
        case 29:
            site.numInputAnswers.push_back(std::pair<int, int>(in.Word(), in.Word()));
            if (n)
                points.EditPointCoords(popup);
            break;
        // This case and the next call the selection directly with unreduced words, so offsets and
        // scale values can be zero, negative or at the ends of the range.
        case 30: COutlineSelection(site.record).OffsetSelection(in.Word(), in.Word()); break;
        case 31: COutlineSelection(site.record).ScaleSelection(in.Word(), in.Word(), in.Word(), in.Word(), in.Word(), in.Word()); break;
        case 32: {
            const int id = tools[in.Byte() % std::size(tools)];
            CToolCommands commands(site);
            if (commands.UpdateToolCommand(id).enabled)
                commands.OnToolCommand(id);
            break;
        }
        // Press, move and release are separate steps in any order, so a release may come without a
        // press, and a command or key may come in the middle of a drag.
        case 33: case 34: controller.OnLButtonDown(mouse()); break;
        case 35: case 36: case 37: controller.OnMouseMove(mouse()); break;
        case 38: case 39: controller.OnLButtonUp(mouse()); break;
        case 40: controller.OnLButtonDblClk(mouse()); break;
        case 41: controller.OnKeyDown(ArrowKey(in.Byte() % 4), in.Byte() & 1, in.Byte() & 1); break;
        case 42: controller.OnKeyUp(ArrowKey(in.Byte() % 4)); break;
        default: controller.OnFocusOut(); break;
        }
        // Checked after every step rather than once at the end, so a trap points at the step that
        // broke the outline before later ones can hide it.
        if (!IsWellFormedOutline(c))
            __builtin_trap();
    }
    return 0;
}
