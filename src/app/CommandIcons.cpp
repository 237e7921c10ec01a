#include "app/CommandIcons.h"

#include "app/CommandIds.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

using namespace cmd;

namespace {

// Images are drawn on a 16 x 16 grid and rendered at twice that size.
constexpr int kScale = 2;

void Tile(QPainter &p, QColor colour, const QString &text)
{
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    QFont font = p.font();
    font.setPixelSize(text.size() > 1 ? 7 : 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, text);
}

void Page(QPainter &p)
{
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(9.5, 1.5);
    path.lineTo(12.5, 4.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
}

void Folder(QPainter &p)
{
    p.setPen(QColor(130, 100, 0));
    p.setBrush(QColor(250, 210, 80));
    p.drawPolygon(QPolygonF({{1.5, 4.5}, {6, 4.5}, {7.5, 3}, {13.5, 3}, {13.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(QColor(255, 230, 130));
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.5, 7}, {15, 7}, {13.5, 13.5}}));
}

void Disk(QPainter &p)
{
    p.setPen(QColor(20, 40, 110));
    p.setBrush(QColor(60, 90, 190));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4, 9, 8, 5.5));
}

void Arrow(QPainter &p, bool redo)
{
    p.setPen(QPen(QColor(20, 90, 170), 1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(redo ? 3 : 13, 12);
    arc.cubicTo(redo ? 2 : 14, 5, redo ? 9 : 7, 3, redo ? 12 : 4, 6);
    p.drawPath(arc);
    p.setBrush(QColor(20, 90, 170));
    p.setPen(Qt::NoPen);
    if (redo)
        p.drawPolygon(QPolygonF({{14.5, 3}, {14.5, 9}, {9, 7}}));
    else
        p.drawPolygon(QPolygonF({{1.5, 3}, {1.5, 9}, {7, 7}}));
}

void Cross(QPainter &p)
{
    p.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void OnPoint(QPainter &p, QPointF at)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(at.x() - 2, at.y() - 2, 4, 4));
}

void OffPoint(QPainter &p, QPointF at)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(at, 2.2, 2.2);
}

void Plus(QPainter &p)
{
    p.setPen(QPen(QColor(0, 140, 0), 1.6));
    p.drawLine(QPointF(11, 9), QPointF(11, 15));
    p.drawLine(QPointF(8, 12), QPointF(14, 12));
}

void Outline(QPainter &p)
{
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(Qt::NoBrush);
}

void Magnifier(QPainter &p, int sign)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.4));
    p.setBrush(QColor(220, 240, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(QColor(90, 60, 20), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(Qt::black, 1.4));
    if (sign != 0)
        p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (sign > 0)
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// A shape style of the palettes: square or free, drawn clockwise or not, from a
// corner or from the centre.
void ShapeStyle(QPainter &p, bool ellipse, bool square, bool clockwise, bool fromCentre)
{
    Outline(p);
    const QRectF box = square ? QRectF(3, 3, 10, 10) : QRectF(1.5, 4, 13, 8);
    if (ellipse)
        p.drawEllipse(box);
    else
        p.drawRect(box);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    const double y = box.top();
    if (clockwise)
        p.drawPolygon(QPolygonF({{9, y - 2.5}, {12, y}, {9, y + 2.5}}));
    else
        p.drawPolygon(QPolygonF({{7, y - 2.5}, {4, y}, {7, y + 2.5}}));
    p.setBrush(QColor(0, 90, 200));
    if (fromCentre)
        p.drawEllipse(box.center(), 1.5, 1.5);
    else
        p.drawEllipse(box.bottomRight(), 1.5, 1.5);
}

using Painter = std::function<void(QPainter &)>;

QHash<int, Painter> MakePainters()
{
    QHash<int, Painter> m;
    auto tile = [&m](int id, QColor colour, const char *text) {
        m[id] = [colour, text = QString::fromUtf8(text)](QPainter &p) { Tile(p, colour, text); };
    };
    const QColor file(70, 110, 170), edit(40, 140, 90), view(150, 90, 170), tool(190, 110, 40);
    const QColor help(90, 90, 90), filter(160, 60, 90);

    // Standard toolbar
    tile(ID_CREATE_GAIJI, QColor(200, 60, 50), "外");
    m[ID_FILE_NEW] = [](QPainter &p) { Page(p); };
    m[ID_FILE_OPEN] = [](QPainter &p) { Folder(p); };
    tile(ID_OPEN_INSTALLED, file, "ｲﾝ");
    m[ID_FILE_SAVE] = [](QPainter &p) { Disk(p); };
    tile(ID_BATCH_COPY, file, "一括");
    tile(ID_IMPORT_BITMAP, file, "BMP");
    tile(ID_FILE_IMPORT_CSV, file, "CSV");
    m[ID_FILE_EXPORT_CSV] = [](QPainter &p) {
        Tile(p, QColor(110, 140, 190), QStringLiteral("CSV"));
    };
    m[ID_EDIT_UNDO] = [](QPainter &p) { Arrow(p, false); };
    m[ID_EDIT_REDO] = [](QPainter &p) { Arrow(p, true); };
    tile(ID_EDIT_CUT, edit, "切");
    tile(ID_EDIT_COPY, edit, "写");
    tile(ID_EDIT_PASTE, edit, "貼");
    m[ID_EDIT_DELETE] = [](QPainter &p) { Cross(p); };
    tile(ID_EDIT_IMPORT_CHAR, edit, "取");
    m[ID_EDIT_ADD_POINT] = [](QPainter &p) { OnPoint(p, {6, 6}); Plus(p); };
    tile(ID_EDIT_DELETE_DUPLICATES, edit, "重");
    tile(ID_EDIT_DELETE_OVERLAP, edit, "OL");
    tile(ID_EDIT_OPTIONS, help, "設");
    tile(ID_VIEW_OTHER_CHAR_NEW, view, "字+");
    tile(ID_VIEW_PREV_CHAR_NEW, view, "◀+");
    tile(ID_VIEW_NEXT_CHAR_NEW, view, "▶+");
    tile(ID_VIEW_OTHER_CHAR_SAME, view, "字");
    tile(ID_VIEW_PREV_CHAR_SAME, view, "◀");
    tile(ID_VIEW_NEXT_CHAR_SAME, view, "▶");
    tile(ID_CHARACTER_LIST, view, "一覧");
    tile(ID_FONT_INFO, file, "F");
    tile(ID_CHAR_INFO, file, "C");
    tile(ID_RUN_MACRO, tool, "▶M");
    tile(ID_STOP_MACRO, tool, "■M");
    tile(ID_FONTS_FOLDER, tool, "Fo");
    tile(ID_CHARACTER_MAP, tool, "表");
    tile(ID_FILTER_SETTINGS, filter, "ﾌｨ");
    static const char *const numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
    for (int i = 0; i < 15; ++i)
        tile(ID_FILTER_FIRST + i, filter, numbers[i]);
    tile(ID_USER_TOOL_FIRST, tool, "T1");
    tile(ID_USER_TOOL_FIRST + 1, tool, "T2");
    tile(ID_USER_TOOL_FIRST + 2, tool, "T3");
    tile(ID_CONTEXT_HELP, help, "?");
    tile(ID_HELP_FINDER, help, "?");

    // View toolbar
    m[ID_VIEW_ZOOM_IN] = [](QPainter &p) { Magnifier(p, 1); };
    m[ID_VIEW_ZOOM_OUT] = [](QPainter &p) { Magnifier(p, -1); };
    m[ID_VIEW_FIT_TO_WINDOW] = [](QPainter &p) {
        Outline(p);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        Magnifier(p, 0);
    };
    m[ID_VIEW_FILLED] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{3, 13}, {8, 2}, {13, 13}}));
    };
    m[ID_VIEW_CONTROL_POINTS] = [](QPainter &p) {
        Outline(p);
        p.drawPolyline(QPolygonF({{3, 12}, {8, 4}, {13, 12}}));
        OnPoint(p, {3, 12});
        OffPoint(p, {8, 4});
        OnPoint(p, {13, 12});
    };
    m[ID_VIEW_GUIDE_LINES] = [](QPainter &p) {
        p.setPen(QPen(QColor(0, 120, 220), 1.2, Qt::DashLine));
        p.drawLine(QPointF(5.5, 0.5), QPointF(5.5, 15.5));
        p.drawLine(QPointF(0.5, 10.5), QPointF(15.5, 10.5));
    };
    m[ID_VIEW_GRID] = [](QPainter &p) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (double v = 2.5; v < 16; v += 4)
        {
            p.drawLine(QPointF(v, 1), QPointF(v, 15));
            p.drawLine(QPointF(1, v), QPointF(15, v));
        }
    };
    m[ID_VIEW_WALLPAPER] = [](QPainter &p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(170, 210, 250));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygonF({{1.5, 13.5}, {6, 7}, {9, 10}, {11, 8}, {14.5, 13.5}}));
    };
    tile(ID_VIEW_TEMPLATE_FONT, QColor(150, 150, 150), "字");

    // Drawing toolbar
    m[ID_TOOL_SELECT] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{4, 1.5}, {4, 13}, {7, 10}, {9.5, 14.5}, {11, 13.5}, {8.5, 9.5}, {12, 9.5}}));
    };
    tile(ID_TOOL_HAND, QColor(200, 150, 90), "手");
    m[ID_TOOL_ONCURVE_PEN] = [](QPainter &p) {
        Outline(p);
        p.drawLine(QPointF(3, 13), QPointF(12, 4));
        OnPoint(p, {3, 13});
        OnPoint(p, {12, 4});
    };
    m[ID_TOOL_OFFCURVE_PEN] = [](QPainter &p) {
        Outline(p);
        p.drawLine(QPointF(3, 13), QPointF(12, 4));
        OnPoint(p, {3, 13});
        OffPoint(p, {12, 4});
    };
    m[ID_TOOL_LINE] = [](QPainter &p) {
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    };
    m[ID_TOOL_POLYGON] = [](QPainter &p) {
        Outline(p);
        p.drawPolygon(QPolygonF({{8, 1.5}, {14.5, 6.5}, {12, 14.5}, {4, 14.5}, {1.5, 6.5}}));
    };
    m[ID_TOOL_RECTANGLE] = [](QPainter &p) {
        Outline(p);
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{15.5, 12}, {15.5, 15.5}, {12, 15.5}}));
    };
    m[ID_TOOL_ELLIPSE] = [](QPainter &p) {
        Outline(p);
        p.drawEllipse(QRectF(1.5, 3.5, 12, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{15.5, 12}, {15.5, 15.5}, {12, 15.5}}));
    };
    m[ID_TOOL_PENCIL] = [](QPainter &p) {
        p.setPen(QColor(120, 80, 0));
        p.setBrush(QColor(250, 200, 60));
        p.drawPolygon(QPolygonF({{2, 14}, {3, 10}, {11, 2}, {14, 5}, {6, 13}}));
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{2, 14}, {2.6, 11.6}, {4.4, 13.4}}));
    };
    m[ID_TOOL_INSERT_ONCURVE] = [](QPainter &p) { OnPoint(p, {6, 6}); Plus(p); };
    m[ID_TOOL_INSERT_OFFCURVE] = [](QPainter &p) { OffPoint(p, {6, 6}); Plus(p); };
    m[ID_TOOL_ERASER] = [](QPainter &p) {
        p.setPen(QColor(150, 60, 80));
        p.setBrush(QColor(250, 170, 190));
        p.drawPolygon(QPolygonF({{2, 10}, {9, 3}, {14, 8}, {7, 15}}));
    };
    m[ID_TOOL_GUIDE] = [](QPainter &p) {
        p.setPen(QPen(QColor(0, 120, 220), 1.4, Qt::DashLine));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    };

    // Retouch toolbar
    tile(ID_JOIN_CONTOURS, edit, "結");
    tile(ID_CUT_CONTOUR, edit, "断");
    tile(ID_ALIGN_VERTICAL, edit, "┃");
    tile(ID_ALIGN_HORIZONTAL, edit, "━");
    m[ID_MIRROR_HORIZONTAL] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{7, 3}, {7, 13}, {1.5, 13}}));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{9, 3}, {9, 13}, {14.5, 13}}));
    };
    m[ID_MIRROR_VERTICAL] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{3, 7}, {13, 7}, {13, 1.5}}));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{3, 9}, {13, 9}, {13, 14.5}}));
    };
    tile(ID_CENTER_LEFT_RIGHT, edit, "↔");
    tile(ID_CENTER_TOP_BOTTOM, edit, "↕");

    // Palettes: rectangle styles 0..7, then ellipse styles 0..7 (style bits: 1 counter-
    // clockwise, 2 square, 4 from the centre).
    const int rectangles[] = {32869, 32874, 32870, 32875, 32871, 32876, 32873, 32877};
    const int ellipses[] = {32868, 32889, 32886, 32890, 32887, 32891, 32888, 32879};
    for (int style = 0; style < 8; ++style)
    {
        const bool ccw = style & 1, square = style & 2, centre = style & 4;
        m[rectangles[style]] = [=](QPainter &p) { ShapeStyle(p, false, square, !ccw, centre); };
        m[ellipses[style]] = [=](QPainter &p) { ShapeStyle(p, true, square, !ccw, centre); };
    }
    return m;
}

QIcon Render(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(16 * kScale, 16 * kScale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(kScale, kScale);
    paint(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon CommandIcon(int id)
{
    static const QHash<int, Painter> painters = MakePainters();
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    auto painter = painters.constFind(id);
    QIcon icon = painter == painters.constEnd() ? QIcon() : Render(*painter);
    cache.insert(id, icon);
    return icon;
}

QIcon ProgramIcon()
{
    static const QIcon icon = Render([](QPainter &p) {
        p.setPen(QColor(20, 60, 120));
        p.setBrush(QColor(40, 100, 190));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("K"));
    });
    return icon;
}
