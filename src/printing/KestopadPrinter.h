#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/Kestopad.h"
#include "formatting/Notify.h"
#include "platform/Alignment.h"
#include "platform/Component.h"
#include "platform/Graphics.h"
#include "platform/Printer.h"

namespace kesto {

class TKestopadPrinter;
class TPageCanvas;

// Draws a page's header (Header true) or footer instead of the built-in drawing; Zoom is 1 on
// the printer and the preview's scale otherwise.
using TkpPrintHFEvent =
    std::function<void(TKestopadPrinter* Sender, bool Header, TCanvas& Canvas, std::int32_t PageNo, double Zoom)>;

// What a print job came to.
enum TkpPrintResult { kprPrinted, kprCancelled };

// A window that shows the printer's pages and must follow its changes (the preview).
class IkpPrintView {
public:
    // The layout or the look changed: show the pages again.
    virtual void PrinterChanged() = 0;

protected:
    ~IkpPrintView() = default;
};

// Prints the text of one editor control, or its selection, with its static and dynamic
// styles, in columns, with line or paragraph numbers, a header and a footer. The text is laid
// out by a hidden buffer control of its own, holding a copy of the printed text and its
// styles, at the printer's resolution and the column width; pages come from that layout.
// Lengths are inches from the sheet's edges.
class TKestopadPrinter : public TComponent, public IkpsNotify {
public:
    explicit TKestopadPrinter(TComponent* AOwner = nullptr, IPrinter* Device = nullptr);
    ~TKestopadPrinter() override;

    // The printer pages go to: the backend's unless one was given.
    IPrinter& Device() const { return fDevice != nullptr ? *fDevice : Printer(); }

    TKestopad* MemoToPrint() const { return fMemo; }
    void SetMemoToPrint(TKestopad* v);
    std::int32_t Columns() const { return fColumns; }
    void SetColumns(std::int32_t v);
    float GutterWidth() const { return fGutterWidth; }
    void SetGutterWidth(float v);
    float MarginLeft() const { return fMarginLeft; }
    void SetMarginLeft(float v) { SetLayoutValue(fMarginLeft, v); }
    float MarginRight() const { return fMarginRight; }
    void SetMarginRight(float v) { SetLayoutValue(fMarginRight, v); }
    float MarginTop() const { return fMarginTop; }
    void SetMarginTop(float v) { SetPagesValue(fMarginTop, v); }
    float MarginBottom() const { return fMarginBottom; }
    void SetMarginBottom(float v) { SetPagesValue(fMarginBottom, v); }
    // 0 or more: inches; below 0: a multiple of the line height (-1 single, -1.5 one and a half).
    float LineSpacing() const { return fLineSpacing; }
    void SetLineSpacing(float v) { SetPagesValue(fLineSpacing, v); }
    bool LineNumbers() const { return fLineNumbers; }
    void SetLineNumbers(bool v) { SetLookValue(fLineNumbers, v); }
    // Wins over LineNumbers.
    bool ParagraphNumbers() const { return fParagraphNumbers; }
    void SetParagraphNumbers(bool v) { SetLookValue(fParagraphNumbers, v); }
    // Texts with "{p}" (the page's number) and "{pp}" (the last page's).
    const std::u16string& Header() const { return fHeader; }
    void SetHeader(const std::u16string& v) { SetLookValue(fHeader, v); }
    const std::u16string& Footer() const { return fFooter; }
    void SetFooter(const std::u16string& v) { SetLookValue(fFooter, v); }
    float HeaderYPos() const { return fHeaderYPos; }
    void SetHeaderYPos(float v) { SetLookValue(fHeaderYPos, v); }
    float FooterYPos() const { return fFooterYPos; }
    void SetFooterYPos(float v) { SetLookValue(fFooterYPos, v); }
    TAlignment HeaderAlign() const { return fHeaderAlign; }
    void SetHeaderAlign(TAlignment v) { SetLookValue(fHeaderAlign, v); }
    TAlignment FooterAlign() const { return fFooterAlign; }
    void SetFooterAlign(TAlignment v) { SetLookValue(fFooterAlign, v); }
    TFont& HeaderFont() { return fHeaderFont; }
    void SetHeaderFont(const TFont& v) { fHeaderFont.Assign(v); }
    TFont& FooterFont() { return fFooterFont; }
    void SetFooterFont(const TFont& v) { fFooterFont.Assign(v); }
    TFont& NumbersFont() { return fNumbersFont; }
    void SetNumbersFont(const TFont& v) { fNumbersFont.Assign(v); }
    bool NumbersFontFromMemo() const { return fNumbersFontFromMemo; }
    void SetNumbersFontFromMemo(bool v) { SetLookValue(fNumbersFontFromMemo, v); }
    // Points; 0 draws no rule.
    float HeaderLineWidth() const { return fHeaderLineWidth; }
    void SetHeaderLineWidth(float v) { SetLookValue(fHeaderLineWidth, v); }
    float FooterLineWidth() const { return fFooterLineWidth; }
    void SetFooterLineWidth(float v) { SetLookValue(fFooterLineWidth, v); }
    bool PlainText() const { return fPlainText; }
    void SetPlainText(bool v);
    std::u16string PreviewTitle = u"Print preview";
    // Exactly "{application}" stands for the application's title.
    std::u16string PrintTitle = u"{application}";
    // What "{application}" stands for.
    std::u16string ApplicationTitle = u"Kesto Editor";
    bool WordWrap() const { return fWordWrap; }
    void SetWordWrap(bool v) { SetLayoutValue(fWordWrap, v); }
    std::int32_t StartingLineNumber() const { return fStartingLineNumber; }
    void SetStartingLineNumber(std::int32_t v) { SetLookValue(fStartingLineNumber, v); }
    std::int32_t StartingPageNumber() const { return fStartingPageNumber; }
    void SetStartingPageNumber(std::int32_t v) { SetLookValue(fStartingPageNumber, v); }
    // Print only the control's selection.
    bool Selection() const { return fSelection; }
    void SetSelection(bool v);

    TkpPrintHFEvent OnDrawHeaderFooter;
    // With the buffer control as sender before it is laid out, and as its progress during that.
    TNotifyEvent OnFormatPrint;
    // Before each page is printed and once at the end of a job.
    TNotifyEvent OnProgress;

    // The layout, after FormatPrint.
    std::int32_t PageCount() const { return fPageCount; }
    std::int32_t LinesPerPage() const { return fLinesPerPage; }
    std::int32_t CurrentPage() const { return fCurrentPage; }
    std::int32_t LineHeight() const { return fLineHeight; }
    std::int32_t PageWidth() const { return fMetrics.PageWidth; }
    std::int32_t PageHeight() const { return fMetrics.PageHeight; }
    std::int32_t PageXStart() const { return fMetrics.PageXStart; }
    std::int32_t PageYStart() const { return fMetrics.PageYStart; }
    std::int32_t PrintWidth() const { return fMetrics.PrintWidth; }
    std::int32_t PrintHeight() const { return fMetrics.PrintHeight; }
    std::int32_t XPPI() const { return fMetrics.XPPI; }
    std::int32_t YPPI() const { return fMetrics.YPPI; }
    std::int32_t PrintStartPage() const { return fPrintStartPage; }
    // Absent until the first FormatPrint.
    TKestopad* BufferMemo() const { return fBuffer.get(); }
    // The first printed paragraph of the printed control.
    std::int32_t StartingParNumber() const { return fStartingParNumber; }

    // One width and one pitch for the printout and the preview, in printer dots: a column's
    // width (at least one average character), the step from one column to the next, the line
    // pitch (at least 1) and the left and top of the text on the sheet.
    std::int32_t ColumnWidth() const { return fColumnWidth; }
    std::int32_t ColumnStep() const { return fColumnWidth + Dots(fGutterWidth, XPPI()); }
    std::int32_t LinePitch() const { return fLinePitch; }
    std::int32_t TextLeft() const { return Dots(fMarginLeft, XPPI()); }
    std::int32_t TextTop() const { return Dots(fMarginTop, YPPI()); }

    // Brings the buffer, its layout and the pages up to date; every print and preview call runs it.
    void FormatPrint();
    TkpPrintResult Print();
    TkpPrintResult PrintSelection();
    // Pages StartPage..StopPage, from 0; pages at or beyond PageCount are skipped. A job
    // aborted (AbortPrint from OnProgress) is cancelled: nothing of it is printed, a PDF file
    // begun for it is deleted.
    TkpPrintResult PrintRange(std::int32_t StartPage, std::int32_t StopPage);
    // The running job stops before its next page.
    void AbortPrint() { fAbort = true; }
    // A print line (the fill lines of page breaks counted) as a buffer line; INT32_MAX for a fill line.
    std::int32_t PrintLineToMemoLine(std::int32_t Line) const;

    // Draws page PageNo (from 0) onto Target at Zoom target pixels per printer dot, the
    // sheet's corner at Origin: what the printer prints, for a preview at any scale.
    void PaintPage(TCanvas& Target, std::int32_t PageNo, double Zoom, TPoint Origin);
    // Drawing, in printer dots from the sheet's corner on a page canvas (the printer's or a
    // preview's). A whole page: the header, the footer and every column.
    void DrawPage(TPageCanvas& Canvas, std::int32_t PageNo);
    // Print lines Fl..Ll of one column (fill lines included), Fl's top at Top, from Left, each
    // line LinePitch lower, with their numbers in the margin left of Left.
    void DrawLinesSpecial(TPageCanvas& Canvas, std::int32_t Fl, std::int32_t Ll, std::int32_t Left, std::int32_t Top);
    // The header (Header true) or the footer of page PageNo, from 0.
    void DrawHeaderFooter(TPageCanvas& Canvas, std::int32_t PageNo, bool Header);
    // The canvas pages are measured on, after FormatPrint.
    TCanvas& MeasuringCanvas() { return *fMeasure; }

    // The preview open on this printer, told of every change; nullptr when none is.
    void SetPreview(IkpPrintView* View) { fPreview = View; }

    void Notify(TComponent* Sender, TkpEvents Events) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    static std::int32_t Dots(double Inches, std::int32_t PerInch);
    template <typename T>
    void SetLayoutValue(T& Field, const T& v) {
        if (Field == v) return;
        Field = v;
        fLaidOut = false;
        Refresh();
    }
    template <typename T>
    void SetPagesValue(T& Field, const T& v) {
        if (Field == v) return;
        Field = v;
        fPagesDone = false;
        Refresh();
    }
    template <typename T>
    void SetLookValue(T& Field, const T& v) {
        if (Field == v) return;
        Field = v;
        Refresh();
    }
    // An open preview lays out again and shows the change.
    void Refresh();
    void DropBuffer();
    void BuildBuffer();
    void Layout();
    void CountPages();
    // The buffer's tab stops on the printer: a pixel pitch scaled from the screen, a blank's
    // width where the control has no stops, never a pitch of 0 or less.
    std::int32_t PrinterTabStops() const;

    IPrinter* fDevice;
    TKestopad* fMemo = nullptr;
    std::int32_t fColumns = 1;
    float fGutterWidth = 0.5f;
    float fMarginLeft = 0.75f, fMarginRight = 0.5f, fMarginTop = 0.75f, fMarginBottom = 0.75f;
    float fLineSpacing = -1.5f;
    bool fLineNumbers = false, fParagraphNumbers = false;
    std::u16string fHeader, fFooter;
    float fHeaderYPos = 0.4f, fFooterYPos = 0.4f;
    TAlignment fHeaderAlign = taLeftJustify, fFooterAlign = taLeftJustify;
    TFont fHeaderFont, fFooterFont, fNumbersFont;
    bool fNumbersFontFromMemo = true;
    float fHeaderLineWidth = 0, fFooterLineWidth = 0;
    bool fPlainText = false;
    bool fWordWrap = true;
    std::int32_t fStartingLineNumber = 1, fStartingPageNumber = 1;
    bool fSelection = false;

    std::unique_ptr<TKestopad> fBuffer;
    std::unique_ptr<TCanvas> fMeasure;  // the buffer is laid out on it
    bool fListening = false;
    bool fLaidOut = false, fPagesDone = false;
    TPrinterMetrics fMetrics;
    std::int32_t fLineHeight = 0, fColumnWidth = 1, fLinePitch = 1;
    std::int32_t fPageCount = 0, fLinesPerPage = 1;
    std::int32_t fCurrentPage = -1, fPrintStartPage = 0;
    std::int32_t fStartingParNumber = 0;
    // Buffer paragraphs that began with a form feed, then (after layout) their first lines,
    // and the blank lines put before each.
    std::vector<std::int32_t> fBreakPars, fBreakLines, fFills;
    bool fAbort = false;
    IkpPrintView* fPreview = nullptr;
};

}  // namespace kesto
