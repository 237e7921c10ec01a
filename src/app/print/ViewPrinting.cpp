#include "app/print/ViewPrinting.h"

#include "app/CommandIds.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"
#include "views/OutlinePainter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool PrintOutlineView(const CKalmioView &view, QPaintDevice &page)
{
    if (page.width() <= 0 || page.height() <= 0)
        return false;
    // The page is the client area the layers are painted for.
    CKalmioViewState state = view.State();
    state.m_nClientWidth = page.width();
    state.m_nClientHeight = page.height();
    COutlinePaintState paint = view.PaintState();
    paint.view = &state;
    QImage image(page.width(), page.height(), QImage::Format_RGB32);
    COutlinePainter(paint).Paint(image, image.rect());
    QPainter painter;
    if (!painter.begin(&page))
        return false;
    painter.drawImage(0, 0, image);
    return painter.end();
}

namespace {

void PrintWithDialog(CChildFrame &frame, QPrinter &printer)
{
    QPrintDialog dialog(&printer, &frame);
    if (dialog.exec() == QDialog::Accepted)
        PrintOutlineView(*frame.EditView(), printer);
}

} // namespace

void RegisterPrintCommands(CChildFrame &frame)
{
    auto shown = [&frame](CCmdUI &ui) { ui.Enable(frame.EditView()->Record() != nullptr); };
    frame.OnCommand(cmd::ID_FILE_PRINT, [&frame] {
        QPrinter printer;
        PrintWithDialog(frame, printer);
    }, shown);
    frame.OnCommand(cmd::ID_FILE_PRINT_DIRECT, [&frame] {
        QPrinter printer;
        if (QPrinterInfo::defaultPrinter().isNull())
            PrintWithDialog(frame, printer);
        else
            PrintOutlineView(*frame.EditView(), printer);
    }, shown);
    frame.OnCommand(cmd::ID_FILE_PRINT_PREVIEW, [&frame] {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer, &frame);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &frame,
                         [&frame](QPrinter *page) { PrintOutlineView(*frame.EditView(), *page); });
        preview.exec();
    }, shown);
}
