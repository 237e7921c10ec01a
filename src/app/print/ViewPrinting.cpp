/*
 * Prints an outline view by painting its layers into an image of the page's size and copying that
 * image to the device. Print, direct print and preview all end in PrintOutlineView and share the
 * single printer from ProgramPrinter, so what a dialog changes there carries over to the next job.
 * The commands are registered for one frame and ask it for its view when they run, not when they
 * are registered.
 */
#include "app/print/ViewPrinting.h"

#include "app/CommandIds.h"
#include "app/MessageBox.h"
#include "views/ChildFrame.h"
#include "views/KalmioView.h"
#include "views/OutlinePainter.h"

#include <QPageSetupDialog>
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
    // The size is changed on a copy, so the window's own state keeps its client size.
    state.m_nClientWidth = page.width();
    state.m_nClientHeight = page.height();
    COutlinePaintState paint = view.PaintState();
    // The painter reads the page-sized copy through this pointer, so state has to live until Paint
    // returns.
    paint.view = &state;
    QImage image(page.width(), page.height(), QImage::Format_RGB32);
    COutlinePainter(paint).Paint(image, image.rect());
    QPainter painter;
    if (!painter.begin(&page))
        return false;
    painter.drawImage(0, 0, image);
    return painter.end();
}

QPrinter &ProgramPrinter()
{
    static QPrinter printer;
    return printer;
}

void RunPrintSetup(QWidget *parent)
{
    // Qt's page setup works only on a real printer; without one the print dialog still
    // prints to a PDF file, with its paper and orientation under its options.
    if (ProgramPrinter().outputFormat() != QPrinter::NativeFormat)
    {
        KalmioMessageBox(QString::fromUtf8("ﾌﾟﾘﾝﾀがｲﾝｽﾄｰﾙされていません。"), MB_OK | MB_ICONEXCLAMATION, parent);
        return;
    }
    QPageSetupDialog(&ProgramPrinter(), parent).exec();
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
    // One test gates all three commands: a view without a record has nothing to print.
    auto shown = [&frame](CCmdUI &ui) { ui.Enable(frame.EditView()->Record() != nullptr); };
    frame.OnCommand(cmd::ID_FILE_PRINT, [&frame] { PrintWithDialog(frame, ProgramPrinter()); }, shown);
    frame.OnCommand(cmd::ID_FILE_PRINT_DIRECT, [&frame] {
        QPrinter &printer = ProgramPrinter();
        if (QPrinterInfo::defaultPrinter().isNull())
            PrintWithDialog(frame, printer);
        else
            PrintOutlineView(*frame.EditView(), printer);
    }, shown);
    frame.OnCommand(cmd::ID_FILE_PRINT_PREVIEW, [&frame] {
        QPrintPreviewDialog preview(&ProgramPrinter(), &frame);
        // The preview asks for its pages again when its settings change, so the picture is painted
        // anew for the new page size.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &frame,
                         [&frame](QPrinter *page) { PrintOutlineView(*frame.EditView(), *page); });
        preview.exec();
    }, shown);
}
