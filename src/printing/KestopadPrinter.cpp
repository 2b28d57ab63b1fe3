/*
 * Turns the text of a control into numbered pages in three stages: BuildBuffer copies the text and
 * styles into a hidden control, Layout wraps that copy to the column width in printer dots, and
 * CountPages divides the lines into pages. FormatPrint runs whichever stages are out of date, in
 * that order, and must run before page counts are read or a page is drawn. Setters and
 * notifications invalidate the earliest stage they affect and then tell the open preview through
 * Refresh. PaintPage draws one page for both preview and printer; PrintRange wraps those calls in
 * a device job.
 */
#include "printing/KestopadPrinter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Streams.h"
#include "printing/PageCanvas.h"
#include "textstore/StyleCursor.h"

namespace kesto {

TKestopadPrinter::TKestopadPrinter(TComponent* AOwner, IPrinter* Device) : TComponent(AOwner), fDevice(Device) {
    // The font getters hand out references that callers change in place, so this callback is how
    // the preview learns of it. These fonts play no part in the layout, so nothing is invalidated.
    for (TFont* font : {&fHeaderFont, &fFooterFont, &fNumbersFont}) font->OnChange = [this] { Refresh(); };
}

// Clearing the control drops the buffer and takes this object off the control's lists, so the
// control can't call a printer that is gone.
TKestopadPrinter::~TKestopadPrinter() { SetMemoToPrint(nullptr); }

// Rounds to the nearest dot: 0.75 inch at 600 dots per inch gives 450.
std::int32_t TKestopadPrinter::Dots(double Inches, std::int32_t PerInch) {
    return static_cast<std::int32_t>(std::lrint(Inches * PerInch));
}

void TKestopadPrinter::SetMemoToPrint(TKestopad* v) {
    if (v == fMemo) return;
    // Must come before fMemo changes, because DropBuffer unregisters from the control that fMemo
    // still points to.
    DropBuffer();
    if (fMemo != nullptr) fMemo->RemoveFreeNotification(this);
    fMemo = v;
    if (fMemo != nullptr) fMemo->FreeNotification(this);
    Refresh();
}

// Layout divides by the number of columns, so it may not fall below 1.
void TKestopadPrinter::SetColumns(std::int32_t v) { SetLayoutValue(fColumns, std::max(1, v)); }

void TKestopadPrinter::SetGutterWidth(float v) {
    if (v == fGutterWidth) return;
    fGutterWidth = v;
    // With one column the gutter is multiplied by zero in Layout, so the existing line breaks stay
    // valid.
    if (fColumns > 1) fLaidOut = false;
    Refresh();
}

void TKestopadPrinter::SetPlainText(bool v) {
    if (v == fPlainText) return;
    fPlainText = v;
    // The dynamic records are copied or left out while the buffer is built, so a new layout alone
    // would not show the change.
    DropBuffer();
    Refresh();
}

void TKestopadPrinter::SetSelection(bool v) {
    if (v == fSelection) return;
    fSelection = v;
    DropBuffer();
    Refresh();
}

void TKestopadPrinter::Refresh() {
    if (fPreview != nullptr) fPreview->PrinterChanged();
}

void TKestopadPrinter::DropBuffer() {
    fPageCount = 0;
    // fListening is true just while BuildBuffer's entry in the notify list stands, so the entry is
    // removed once.
    if (fListening && fMemo != nullptr) fMemo->NotifyList().Remove(this);
    fListening = false;
    fLaidOut = false;
    fPagesDone = false;
    // The buffer was laid out on the fMeasure canvas, so it goes first.
    fBuffer.reset();
    fMeasure.reset();
}

void TKestopadPrinter::Notify(TComponent* Sender, TkpEvents Events) {
    if (Sender != fMemo) return;
    // Cursor and selection moves matter just when the selection is printed. The copy is dropped,
    // not patched, and the next FormatPrint builds a new one.
    if (Events.Contains(kpeChange) || (fSelection && Events.Contains(kpeSelMove))) {
        DropBuffer();
        Refresh();
    }
}

void TKestopadPrinter::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fMemo) {
        fListening = false;  // the control's lists go with it
        fMemo = nullptr;
        DropBuffer();
        Refresh();
    }
}

void TKestopadPrinter::FormatPrint() {
    if (!fBuffer) BuildBuffer();
    const TPrinterMetrics now = Device().Metrics();
    // Paper or resolution can change in the device without any setter here being called, so the
    // metrics of the last layout are compared with the present ones. Layout clears fPagesDone, so
    // the pages are then counted again too.
    if (!fLaidOut || now.PageWidth != fMetrics.PageWidth || now.PageHeight != fMetrics.PageHeight || now.XPPI != fMetrics.XPPI ||
        now.YPPI != fMetrics.YPPI)
        Layout();
    if (!fPagesDone) CountPages();
}

namespace {

// The printed stretch of one paragraph of the printed control.
struct TPrintedPar {
    // Index in the printed control; the entry's place in the vector is the paragraph's index in
    // the buffer.
    std::int32_t Par = 0;
    std::int32_t From = 0, To = 0;  // characters of the paragraph
};

// Copies the paragraph's records that fall in From..To into Target, moved by -Shift (the
// characters left out before them), and the record in force at From as its start attribute.
void CopyRecords(const ParInfo* Source, std::int32_t From, std::int32_t To, std::int32_t Shift, ParInfo* Target) {
    const std::int32_t passed = DynCountBefore(Source, From);
    DynInfoRec& inForce = DynInForce(Source, passed);
    ParSetStartDyn(Target, &inForce, true);
    if (!ParIsExtended(Source)) return;
    ParMakeExtra(Target);
    TDynInfoArray& codes = Target->ParExtra->DynCodes;
    codes.clear();
    const TDynInfoArray& source = Source->ParExtra->DynCodes;
    // Relies on the records being sorted by offset. With From and Shift both 10, a record at 15
    // lands at 5; one exactly at To is still copied.
    for (std::size_t k = static_cast<std::size_t>(passed); k < source.size() && source[k].DynOffset <= To; ++k) {
        DynInfoRec rec = source[k];
        rec.DynOffset = std::max(0, rec.DynOffset - Shift);
        codes.push_back(rec);
    }
}

}  // namespace

void TKestopadPrinter::BuildBuffer() {
    fBuffer = std::make_unique<TKestopad>();
    fBreakPars.clear();
    fStartingParNumber = 0;
    fLaidOut = false;
    fPagesDone = false;
    if (fMemo == nullptr) return;
    TKestopad& pad = *fMemo;
    TKestopad& buffer = *fBuffer;
    buffer.SetUpdateMode(umOnNeed);
    buffer.SetAlignment(pad.Alignment());
    buffer.SetAltFont(pad.AltFont());
    buffer.SetDelimiters(pad.Delimiters());
    buffer.SetJustified(pad.Justified());
    buffer.Font().Assign(pad.Font());
    buffer.SetStaticFormat(pad.StaticFormat());
    buffer.SetHighlightColor(pad.HighlightColor());
    buffer.SetHighlightBackgnd(pad.HighlightBackgnd());
    TKestopadOptions options;
    if (pad.Options().Contains(kpoKeepParBackgnd)) options.Include(kpoKeepParBackgnd);
    buffer.SetOptions(options);
    // Page margins are taken off the column width in Layout, so the buffer has none of its own.
    buffer.SetLeftMargin(0);
    buffer.SetRightMargin(0);
    buffer.SetScrollBars(ssNone);
    buffer.SetWordWrap(fWordWrap);
    // The styles come over as finished records; parsing here would bring them back into a plain
    // text printout.
    buffer.SetApplyKeyWords(false);
    buffer.SetApplyStartStopKeys(false);

    {
        // Brings the printed control's dynamic formatting up to date.
        const TkpUpdateMode mode = pad.UpdateMode();
        pad.SetUpdateMode(umImmediate);
        pad.SetUpdateMode(mode);
    }

    // Which characters of which paragraphs are printed.
    TParagraphsList& list = pad.IParList();
    std::vector<TPrintedPar> printed;
    TFontStyles firstStyle;
    // An empty selection prints the whole text even when fSelection is set.
    if (fSelection && pad.SelLength() != 0) {
        TKestoNavigator& a = pad.SelStartNav();
        TKestoNavigator& b = pad.SelStopNav();
        const std::int32_t first = a.ParNumber(), last = b.ParNumber();
        for (std::int32_t p = first; p <= last; ++p)
            printed.push_back({p, p == first ? a.ParOffset() : 0, p == last ? b.ParOffset() : ParGetLength(list.ParPtr(p))});
        // A selection end may lie past the paragraph's last character. In a paragraph of 5
        // characters, a stretch 8 to 12 becomes 8 to 5, which the copying below treats as empty.
        for (TPrintedPar& part : printed) part.To = std::min(part.To, ParGetLength(list.ParPtr(part.Par)));
        firstStyle = a.Style();
    } else {
        for (std::int32_t p = 0; p < list.Count(); ++p) printed.push_back({p, 0, ParGetLength(list.ParPtr(p))});
        firstStyle = ParGetStartAttrib(list.ParPtr(0));
    }
    fStartingParNumber = printed.front().Par;

    // A copy of the text, so that no edit of the printed control can pull it away from the
    // buffer. A form feed that begins a paragraph breaks the page and is not printed.
    std::u16string text;
    for (std::size_t k = 0; k < printed.size(); ++k) {
        TPrintedPar& part = printed[k];
        const char16_t* chars = list.ParPtr(part.Par)->ParText;
        // A selection that starts after the form feed has From above 0 and so causes no break.
        // Raising From to 1 also shifts the style records by one, keeping them on their
        // characters.
        if (part.From == 0 && part.To > 0 && chars[0] == u'\f') {
            fBreakPars.push_back(static_cast<std::int32_t>(k));
            part.From = 1;
        }
        if (k > 0) text += u"\r\n";
        if (part.To > part.From) text.append(chars + part.From, chars + part.To);
    }
    TMemoryStream stream;
    stream.Write(text.data(), static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
    stream.Seek(0, soBeginning);
    buffer.LoadText(stream, tfUtf16, true);

    // The styles as the printed control has them: its static styles at each start, and,
    // unless printing plain text, its dynamic records, already parsed.
    TParagraphsList& copy = buffer.IParList();
    for (std::size_t k = 0; k < printed.size() && static_cast<std::int32_t>(k) < copy.Count(); ++k) {
        const TPrintedPar& part = printed[k];
        const ParInfo* source = list.ParPtr(part.Par);
        ParInfo* target = copy.ParPtr(static_cast<std::int32_t>(k));
        if (!fPlainText) CopyRecords(source, part.From, part.To, part.From, target);
        // The first paragraph may start in the middle of the source one, so it takes the style at
        // the selection's start.
        ParSetStartAttrib(target, k == 0 ? firstStyle : ParGetStartAttrib(source));
        if (fSelection && k == 0 && part.From > 0) ParSetStartAttrib(target, firstStyle);
        const TColor fore = ParGetForegnd(source), back = ParGetBackgnd(source);
        // -1 in both means the paragraph has no colours of its own, and no extra record is made
        // for it.
        if (fore != -1 || back != -1) {
            ParMakeExtra(target);
            target->ParExtra->Foregnd = fore;
            target->ParExtra->Backgnd = back;
        }
        target->ParState.Include(kppSSDone);
        target->ParState.Include(kppKeywDone);
    }
    copy.fLastStartStopParsed = copy.Count() - 1;
    // The records were written straight into the paragraphs, so lines must be worked out afresh.
    copy.MarkUnformatted();

    pad.NotifyList().Add(this);
    fListening = true;
}

std::int32_t TKestopadPrinter::PrinterTabStops() const {
    // For example, -48 at 600 dots per inch, with kPixelsPerInch at 96, gives -300. Positive
    // counts pass through unchanged.
    const std::int32_t tabs = fMemo != nullptr ? fMemo->TabStops() : 8;
    // A stop every -TabStops screen pixels is as far on paper; without stops a tab is a blank.
    if (tabs < 0) return -std::max(1, static_cast<std::int32_t>(std::lrint(-static_cast<double>(tabs) * XPPI() / kPixelsPerInch)));
    return tabs == 0 ? 1 : tabs;
}

void TKestopadPrinter::Layout() {
    TKestopad& buffer = *fBuffer;
    if (OnFormatPrint) OnFormatPrint(&buffer);
    buffer.FormatText(nullptr, 0);  // off the old canvas before it goes
    fMetrics = Device().Metrics();
    // Needs the metrics just read, since a pixel pitch is scaled by XPPI.
    buffer.SetTabStops(PrinterTabStops());
    fMeasure = Device().CreateMeasuringCanvas();
    TCanvas& canvas = *fMeasure;
    canvas.Font().Assign(buffer.Font());
    fLineHeight = std::max(1, canvas.TextExtent(u"A").cy);
    const std::int32_t average = std::max(1, canvas.TextMetrics().AveCharWidth);
    buffer.OnProgress = OnFormatPrint;
    // A sheet 4960 dots wide at 600 per inch, with margins of 0.75 and 0.5 and two columns 0.5
    // apart, leaves 4960 - 450 - 300 - 300 = 3910, so 1955 per column.
    const std::int32_t room = PageWidth() - Dots(fMarginLeft, XPPI()) - Dots(fMarginRight, XPPI()) -
                              (fColumns - 1) * Dots(fGutterWidth, XPPI());
    // Margins dragged together or wide gutters leave at least one character per line.
    fColumnWidth = std::max(average, room / fColumns);
    buffer.FormatText(&canvas, fColumnWidth);
    fBreakLines.clear();
    // First lines are known just after FormatText has wrapped the text, so they are collected anew
    // at each layout.
    for (const std::int32_t par : fBreakPars) fBreakLines.push_back(buffer.IParList().ParPtr(par)->StartLine);
    fLaidOut = true;
    fPagesDone = false;
}

void TKestopadPrinter::CountPages() {
    // With a line height of 100, a spacing of -1.5 gives 150 dots; 0.2 at 600 dots per inch gives
    // 120.
    const double pitch = fLineSpacing >= 0 ? YPPI() * double{fLineSpacing} : -static_cast<double>(fLineHeight) * double{fLineSpacing};
    // A spacing of 0 would otherwise make the division below divide by zero.
    fLinePitch = std::max(1, static_cast<std::int32_t>(std::lrint(pitch)));
    const double room = PageHeight() - (double{fMarginTop} + fMarginBottom) * YPPI();
    fLinesPerPage = std::max(1, static_cast<std::int32_t>(std::trunc(room / fLinePitch)));
    fFills.clear();
    std::int64_t total = 0;
    for (const std::int32_t line : fBreakLines) {
        const std::int32_t fill = fLinesPerPage - static_cast<std::int32_t>((line + total) % fLinesPerPage);
        fFills.push_back(fill);
        total += fill;
    }
    const std::int64_t lines = fBuffer->VisibleLineCount() + total;
    const std::int64_t perPage = std::int64_t{fLinesPerPage} * fColumns;
    // Rounds up, and an empty text still has one page: 130 lines at 80 per page make 2.
    fPageCount = static_cast<std::int32_t>(std::max<std::int64_t>(1, (lines + perPage - 1) / perPage));
    fPagesDone = true;
}

std::int32_t TKestopadPrinter::PrintLineToMemoLine(std::int32_t Line) const {
    std::int64_t v = Line;
    for (std::size_t k = 0; k < fBreakLines.size() && k < fFills.size(); ++k) {
        if (v < fBreakLines[k]) break;
        v -= fFills[k];
        if (v < fBreakLines[k]) return INT32_MAX;
    }
    return static_cast<std::int32_t>(v);
}

void TKestopadPrinter::PaintPage(TCanvas& Target, std::int32_t PageNo, double Zoom, TPoint Origin) {
    // Also creates fMeasure, which the next line dereferences.
    FormatPrint();
    TPageCanvas page(Target, *fMeasure, Zoom, Origin);
    DrawPage(page, PageNo);
}

TkpPrintResult TKestopadPrinter::Print() {
    FormatPrint();
    return PrintRange(0, fPageCount - 1);
}

TkpPrintResult TKestopadPrinter::PrintSelection() {
    // The setting stays on after the job, so later prints and the preview keep to the selection.
    SetSelection(true);
    return Print();
}

TkpPrintResult TKestopadPrinter::PrintRange(std::int32_t StartPage, std::int32_t StopPage) {
    // An abort requested before the job starts is forgotten here.
    fAbort = false;
    FormatPrint();
    IPrinter& device = Device();
    device.BeginDoc(PrintTitle == u"{application}" ? ApplicationTitle : PrintTitle);
    fPrintStartPage = StartPage;
    // Runs on success, cancellation and failure alike, so OnProgress gets its closing call with
    // CurrentPage at -1.
    auto finish = [this] {
        fCurrentPage = -1;
        if (OnProgress) OnProgress(this);
    };
    TkpPrintResult result = kprPrinted;
    try {
        bool first = true;
        for (std::int32_t i = StartPage; i <= StopPage; ++i) {
            fCurrentPage = i;
            if (OnProgress) OnProgress(this);
            // Checked right after OnProgress, so a handler that aborts there stops the page it was
            // told about.
            if (fAbort) {
                result = kprCancelled;
                break;
            }
            if (i >= fPageCount || i < 0) continue;
            // The first page drawn uses the one the job opens with. Testing first instead of the
            // index keeps skipped pages from leaving blank sheets.
            if (!first) device.NewPage();
            first = false;
            // Pages are drawn from the sheet's corner, so the offset of the device canvas is taken
            // off: with PageXStart at 100, sheet dot 450 lands on canvas dot 350.
            PaintPage(device.Canvas(), i, 1.0, {-PageXStart(), -PageYStart()});
        }
        if (result == kprCancelled)
            device.Abort();
        else
            device.EndDoc();
    } catch (...) {
        // Nothing half printed is left behind: the job and a partial file are dropped.
        device.Abort();
        finish();
        throw;
    }
    finish();
    return result;
}

}  // namespace kesto
