// The print commands of the main window: the system's print dialog (all pages, a page range or
// the selection; without a printer it prints into a PDF file) and the print preview.
#include "app/FrmMain.h"
#include "printing/FrmKPPrintPreview.h"

namespace kesto::app {

void TFrmMain::SetupPrinter() {
    fKestopadPrinter1 = std::make_unique<TKestopadPrinter>();
    TKestopadPrinter& printer = *fKestopadPrinter1;
    printer.SetMemoToPrint(fKestopad1.get());
    printer.SetMarginLeft(0.75f);
    printer.SetMarginRight(0.5f);
    printer.SetMarginTop(0.75f);
    printer.SetMarginBottom(0.75f);
    printer.SetGutterWidth(0.5f);
    printer.SetLineSpacing(-1.5f);
    printer.SetHeaderYPos(0.4f);
    printer.SetFooterYPos(0.4f);
    for (TFont* font : {&printer.HeaderFont(), &printer.FooterFont(), &printer.NumbersFont()}) {
        font->SetName(u"MS Sans Serif");
        font->SetHeight(-11);
    }
    printer.PreviewTitle = u"Print preview";
    printer.PrintTitle = u"{application}";
    printer.ApplicationTitle = u"Kesto Editor";
}

void TFrmMain::PrintClick() { PrintFromDialog(*fKestopadPrinter1, this, fKestopad1->SelLength() != 0); }

void TFrmMain::PrintPreviewClick() { Preview(*fKestopadPrinter1, this); }

}  // namespace kesto::app
