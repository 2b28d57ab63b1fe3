/*
 * Shows a laid-out print job on screen as a modal dialog, and runs the print dialog that the
 * preview shares with other callers. The form owns the page number, the zoom and the margin lines,
 * while the sheet widget only forwards its paint and mouse events to it. A change of zoom, window
 * size, margins or paper ends in ApplyZoom, which turns printer pixels into the sheet's geometry
 * and the line positions that painting and dragging then use. The printer must be formatted before
 * its page count or page size is read, so FormatPrint comes first on those paths.
 */
#include "printing/FrmKPPrintPreview.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtPrinter.h"

namespace kesto {

namespace {

// Inclusive on both sides: a line at x = 120 is taken from 118 to 122.
constexpr int kNear = 2;         // pixels from a margin line that take it
// Applies on release only; while dragging, MouseMove lets the line come as close as 3 pixels.
constexpr int kKeepApart = 10;   // pixels a dropped margin keeps from the opposite one

}  // namespace

// The white sheet in the grey scroll area.
class TFrmKPPrintPreview::TPageView : public QWidget {
public:
    explicit TPageView(TFrmKPPrintPreview& Form) : fForm(Form) {
        setObjectName("PageView");
        // Without tracking, Qt sends moves only while a button is down, and the cursor could not
        // change when hovering over a margin line.
        setMouseTracking(true);
        // PaintPage fills the exposed area white itself.
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent* Event) override {
        QPainter painter(this);
        fForm.PaintPage(painter, Event->rect());
    }
    void mouseMoveEvent(QMouseEvent* Event) override { fForm.MouseMove(Event->position().toPoint()); }
    void mousePressEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton) fForm.MousePress(Event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton) fForm.MouseRelease(Event->position().toPoint());
    }

private:
    TFrmKPPrintPreview& fForm;
};

// Null when the printer's device is not a Qt one; callers must check before they open a Qt dialog
// on it.
TQtPrinter* QtPrinterOf(TKestopadPrinter& Printer) { return dynamic_cast<TQtPrinter*>(&Printer.Device()); }

// Answers true only when a job ran and was not cancelled. A device that is not Qt's, a rejected
// dialog and an unsupported range all give false.
bool PrintFromDialog(TKestopadPrinter& Printer, QWidget* Parent, bool OfferSelection) {
    TQtPrinter* qt = QtPrinterOf(Printer);
    if (qt == nullptr) return false;
    Printer.SetSelection(false);
    // The page count below gives the dialog its limits, so the layout has to be current first.
    Printer.FormatPrint();
    QPrinter& device = qt->QtPrinter();
    QPrintDialog dialog(&device, Parent);
    dialog.setMinMax(1, Printer.PageCount());
    dialog.setFromTo(1, Printer.PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, OfferSelection);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    TkpPrintResult result = kprPrinted;
    switch (dialog.printRange()) {
        case QAbstractPrintDialog::AllPages: result = Printer.Print(); break;
        case QAbstractPrintDialog::Selection: result = Printer.PrintSelection(); break;
        case QAbstractPrintDialog::PageRange:
            // The dialog counts pages from one and PrintRange from zero: pages 2 to 4 become 1 to
            // 3.
            result = Printer.PrintRange(dialog.fromPage() - 1, dialog.toPage() - 1);
            break;
        default: return false;
    }
    // PrintSelection may have left the selection on; the early returns above need no reset because
    // it was switched off before the dialog opened.
    Printer.SetSelection(false);
    if (result == kprCancelled) {
        QMessageBox::information(Parent, "Kesto Editor", "Printing cancelled");
        return false;
    }
    return true;
}

// Blocks until the dialog closes. The form lives on the stack, so its destructor detaches it from
// the printer before this returns.
void Preview(TKestopadPrinter& Printer, QWidget* Parent) {
    TFrmKPPrintPreview form(Printer, Parent);
    form.setWindowTitle(QString::fromStdU16String(Printer.PreviewTitle));
    form.exec();
}

TFrmKPPrintPreview::TFrmKPPrintPreview(TKestopadPrinter& Printer, QWidget* Parent) : QDialog(Parent), KPPrinter(Printer) {
    setObjectName("FrmKPPrintPreview");
    resize(900, 700);
    auto* tools = new QHBoxLayout;
    // Appends each button to the tool row, so the order of the calls is the order from left to
    // right.
    const auto button = [&](const char* Name, const QString& Caption, const QString& Hint, bool Toggle = false) {
        auto* b = new QToolButton(this);
        b->setObjectName(Name);
        b->setText(Caption);
        b->setToolTip(Hint);
        b->setCheckable(Toggle);
        tools->addWidget(b);
        return b;
    };
    fPrint = button("Print", "&Print", "Print Document(s)");
    fSetup = button("Setup", "&Setup", "Printer Setup");
    fMarginsButton = button("Margins", "&Margins", "Show/hide margins", true);
    fPrevious = button("PreviousPage", "<", "Previous Page");
    fNext = button("NextPage", ">", "Next Page");
    fPageLabel = new QLabel(this);
    fPageLabel->setObjectName("PageLabel");
    tools->addWidget(fPageLabel);
    fLineNumbers = button("LineNumbers", "#", "Show/Hide line numbers", true);
    fColumnsLabel = new QLabel("Columns", this);
    tools->addWidget(fColumnsLabel);
    fColumns = new QSpinBox(this);
    fColumns->setObjectName("Columns");
    fColumns->setRange(1, 10);
    fColumns->setWrapping(false);
    fColumns->setToolTip("Change number of columns");
    tools->addWidget(fColumns);
    fZoom = new QComboBox(this);
    fZoom->setObjectName("Zoom");
    fZoom->addItems({"500%", "200%", "150%", "100%", "75%", "50%", "Page width", "Whole page"});
    tools->addWidget(fZoom);
    fClose = button("Close", "&Close", "");
    tools->addStretch();

    fScroll = new QScrollArea(this);
    fScroll->setObjectName("PageArea");
    fScroll->setBackgroundRole(QPalette::Dark);
    // ApplyZoom sizes and centres everything itself, so the scroll area must neither stretch its
    // widget nor align it to the middle.
    fScroll->setWidgetResizable(false);
    fScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area scrolls this holder and not the sheet, which leaves room for a grey strip
    // around the page.
    auto* holder = new QWidget;
    fView = new TPageView(*this);
    fView->setParent(holder);
    fScroll->setWidget(holder);
    fScroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(fScroll, 1);

    KPPrinter.SetPreview(this);
    KPPrinter.FormatPrint();
    // The controls get their starting values before any signal is connected, so filling them in
    // does not write back to the printer or lay out again.
    fPrevious->setEnabled(false);
    fNext->setEnabled(KPPrinter.PageCount() > 1);
    fLineNumbers->setChecked(KPPrinter.LineNumbers());
    fColumns->setValue(KPPrinter.Columns());
    fPageLabel->setText(PageLabel());
    fZoom->setCurrentText("Page width");

    connect(fPrevious, &QToolButton::clicked, this, [this] { SetCurrentPage(fCurrentPage - 1); });
    connect(fNext, &QToolButton::clicked, this, [this] { SetCurrentPage(fCurrentPage + 1); });
    connect(fLineNumbers, &QToolButton::toggled, this, [this](bool On) {
        KPPrinter.SetLineNumbers(On);
        fView->update();
    });
    connect(fColumns, &QSpinBox::valueChanged, this, [this](int Value) {
        KPPrinter.SetColumns(Value);
        // Shows the count the printer really holds. setValue emits valueChanged only for a
        // different value, so an equal one ends the exchange here.
        fColumns->setValue(KPPrinter.Columns());
    });
    connect(fMarginsButton, &QToolButton::toggled, this, [this] {
        // MouseMove ignores the sheet while margins are hidden, so a split cursor left from
        // hovering would otherwise stay.
        fView->unsetCursor();
        fView->update();
    });
    connect(fZoom, &QComboBox::currentTextChanged, this, &TFrmKPPrintPreview::ChooseZoom);
    connect(fPrint, &QToolButton::clicked, this, &TFrmKPPrintPreview::PrintClicked);
    connect(fSetup, &QToolButton::clicked, this, &TFrmKPPrintPreview::SetupClicked);
    connect(fClose, &QToolButton::clicked, this, &QDialog::accept);
    // The combo box already shows this choice and its signal was not connected then, so the first
    // zoom is applied by hand.
    ChooseZoom("Page width");
}

// The printer outlives the dialog and must not keep a pointer to it.
TFrmKPPrintPreview::~TFrmKPPrintPreview() { KPPrinter.SetPreview(nullptr); }

QString TFrmKPPrintPreview::PageLabel() const {
    return "Page " + QString::number(fCurrentPage + 1) + "/" + QString::number(KPPrinter.PageCount());
}

// Clamps to the existing pages, so calling it with the current page also repairs the number after
// a new layout has fewer pages. With no pages the inner minimum is -1, the outer maximum makes it
// 0, and both buttons are disabled.
void TFrmKPPrintPreview::SetCurrentPage(std::int32_t v) {
    fCurrentPage = std::max(0, std::min(v, KPPrinter.PageCount() - 1));
    fPageLabel->setText(PageLabel());
    fNext->setEnabled(fCurrentPage < KPPrinter.PageCount() - 1);
    fPrevious->setEnabled(fCurrentPage > 0);
    fView->update();
}

void TFrmKPPrintPreview::PrinterChanged() {
    // Told from inside the printed control's change or the printer's setters: lay out once
    // things are settled.
    if (fRefreshPending) return;
    fRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the layout, so a change reported during it schedules another pass and is
        // not lost. Several changes before the timer fires share one pass.
        fRefreshPending = false;
        KPPrinter.FormatPrint();
        SetCurrentPage(fCurrentPage);
        ApplyZoom();
    });
}

// Sets the factor for a fixed percentage; the two fitting choices match no table entry and get
// theirs in ApplyZoom. The view returns to the top left corner either way.
void TFrmKPPrintPreview::ChooseZoom(const QString& Choice) {
    fScroll->horizontalScrollBar()->setValue(0);
    fScroll->verticalScrollBar()->setValue(0);
    static const std::pair<const char*, double> kPercents[] = {{"500%", 5},  {"200%", 2},   {"150%", 1.5},
                                                               {"100%", 1},  {"75%", 0.75}, {"50%", 0.5}};
    KPPrinter.FormatPrint();
    // ZoomFact is screen pixels per printer pixel. If the screen had 96 pixels per inch and the
    // printer 600, 200% would give 96 / 600 * 2 = 0.32.
    for (const auto& [name, factor] : kPercents)
        if (Choice == name) ZoomFact = double{kPixelsPerInch} / KPPrinter.YPPI() * factor;
    ApplyZoom();
}

void TFrmKPPrintPreview::ApplyZoom() {
    KPPrinter.FormatPrint();
    const int cw = fScroll->viewport()->width(), ch = fScroll->viewport()->height();
    const double pw = KPPrinter.PageWidth(), ph = KPPrinter.PageHeight();
    int left = 10;
    const QString choice = fZoom->currentText();
    if (choice == "Page width" || choice == "Whole page") {
        // Leaves 10 pixels on each side: a viewport 820 wide and a page of 4000 give 800 / 4000 =
        // 0.2.
        ZoomFact = (cw - 20) / pw;
        // Height limits the fit when the page is proportionally taller than the free area. With
        // that page 6000 high and a viewport of 820 by 620, 1.5 exceeds 0.75, so the factor
        // becomes 600 / 6000 = 0.1 and the 400 pixel sheet starts at 210.
        if (choice == "Whole page" && ph / pw > double(ch - 20) / (cw - 20)) {
            ZoomFact = (ch - 20) / ph;
            left = static_cast<int>(std::lrint((cw - pw * ZoomFact) / 2));
        }
    } else if (pw * ZoomFact < cw - 20) {
        left = static_cast<int>((cw - std::lrint(pw * ZoomFact)) / 2);
    }
    const auto round = [](double v) { return static_cast<int>(std::lrint(v)); };
    const double x = KPPrinter.XPPI(), y = KPPrinter.YPPI();
    // Margins are in inches, the right and bottom ones measured from the far edges. At 600 pixels
    // per inch and a factor of 0.2, a left margin of 1 puts its line at 120; on a page 4800 wide a
    // right margin of 1 gives 0.2 * (4800 - 600) = 840. setCoords keeps these exact values for
    // right() and bottom().
    fMargins.setCoords(round(x * KPPrinter.MarginLeft() * ZoomFact), round(ZoomFact * y * KPPrinter.MarginTop()),
                       round(ZoomFact * (pw - x * KPPrinter.MarginRight())), round(ZoomFact * (ph - y * KPPrinter.MarginBottom())));
    const int width = round(ZoomFact * pw), height = round(ZoomFact * ph);
    fView->setGeometry(left, 10, width, height);
    // At least as wide as the viewport, with 10 pixels below and to the right of the sheet. This
    // can make scroll bars come or go, which resizes the viewport and leads back here through
    // eventFilter.
    fScroll->widget()->resize(std::max(cw, left + width + 10), height + 20);
    fView->update();
}

void TFrmKPPrintPreview::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    ApplyZoom();
}

bool TFrmKPPrintPreview::eventFilter(QObject* Watched, QEvent* Event) {
    // The viewport also changes size without the dialog doing so, as when a scroll bar appears.
    // The event is still passed on.
    if (Watched == fScroll->viewport() && Event->type() == QEvent::Resize) ApplyZoom();
    return QDialog::eventFilter(Watched, Event);
}

void TFrmKPPrintPreview::PaintPage(QPainter& Painter, const QRect& Area) {
    Painter.fillRect(Area, Qt::white);
    TQtCanvas canvas;
    canvas.SetPainter(&Painter);
    KPPrinter.PaintPage(canvas, fCurrentPage, ZoomFact, {0, 0});
    // The canvas only borrows the painter for the page; the lines below use it directly.
    canvas.SetPainter(nullptr);
    if (fMarginsButton->isChecked()) {
        Painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        Painter.drawLine(fMargins.left(), 0, fMargins.left(), fView->height());
        Painter.drawLine(fMargins.right(), 0, fMargins.right(), fView->height());
        Painter.drawLine(0, fMargins.top(), fView->width(), fMargins.top());
        Painter.drawLine(0, fMargins.bottom(), fView->width(), fMargins.bottom());
    }
    // During a drag the dashed line stays at the margin in force and this dotted one follows the
    // pointer.
    if (fMouseState != kpsNormal) {
        Painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        if (fMouseState == kpsLeft || fMouseState == kpsRight)
            Painter.drawLine(fLastPos.x(), 0, fLastPos.x(), fView->height());
        else
            Painter.drawLine(0, fLastPos.y(), fView->width(), fLastPos.y());
    }
}

// Vertical lines are tested first, so where two lines cross the left or right margin is taken.
// kpsNormal means no line is near.
TFrmKPPrintPreview::TPreviewMouseState TFrmKPPrintPreview::LineNear(QPoint At) const {
    if (std::abs(At.x() - fMargins.left()) <= kNear) return kpsLeft;
    if (std::abs(At.x() - fMargins.right()) <= kNear) return kpsRight;
    if (std::abs(At.y() - fMargins.top()) <= kNear) return kpsTop;
    if (std::abs(At.y() - fMargins.bottom()) <= kNear) return kpsBottom;
    return kpsNormal;
}

void TFrmKPPrintPreview::MouseMove(QPoint At) {
    if (!fMarginsButton->isChecked()) return;
    if (fMouseState == kpsNormal) {
        const TPreviewMouseState near = LineNear(At);
        if (near == kpsLeft || near == kpsRight)
            fView->setCursor(Qt::SplitHCursor);
        else if (near == kpsTop || near == kpsBottom)
            fView->setCursor(Qt::SplitVCursor);
        else
            fView->unsetCursor();
        return;
    }
    // Moves go on outside the sheet while the button is held, so the position is held to its
    // edges.
    At.setX(std::clamp(At.x(), 0, fView->width()));
    At.setY(std::clamp(At.y(), 0, fView->height()));
    if (fMouseState == kpsLeft) At.setX(std::min(At.x(), fMargins.right() - 3));
    if (fMouseState == kpsRight) At.setX(std::max(At.x(), fMargins.left() + 3));
    if (fMouseState == kpsTop) At.setY(std::min(At.y(), fMargins.bottom() - 3));
    if (fMouseState == kpsBottom) At.setY(std::max(At.y(), fMargins.top() + 3));
    fLastPos = At;
    fView->update();
}

// Away from every line the state stays kpsNormal, and no drag begins.
void TFrmKPPrintPreview::MousePress(QPoint At) {
    if (!fMarginsButton->isChecked()) return;
    fMouseState = LineNear(At);
    fLastPos = At;
    fView->update();
}

void TFrmKPPrintPreview::MouseRelease(QPoint At) {
    if (fMouseState == kpsNormal) return;
    const TPreviewMouseState state = fMouseState;
    // Reset first, so repaints caused by the new margin no longer draw the dotted line.
    fMouseState = kpsNormal;
    const int x = std::clamp(At.x(), 0, fView->width()), y = std::clamp(At.y(), 0, fView->height());
    // Screen pixels per inch, which turn a position on the sheet back into a margin.
    const double across = KPPrinter.XPPI() * ZoomFact, down = KPPrinter.YPPI() * ZoomFact;
    switch (state) {
        case kpsLeft: {
            const int v = std::min(x, fMargins.right() - kKeepApart);
            // Comparing whole pixels leaves the margin untouched when the line was not moved,
            // where converting back would bring in rounding. With 120 pixels per inch, a drop at
            // 150 gives 1.25. The maximum covers a right line less than 10 pixels from the sheet's
            // left edge, where v is negative.
            if (v != fMargins.left()) KPPrinter.SetMarginLeft(static_cast<float>(std::max(0, v) / across));
            break;
        }
        case kpsRight: {
            const int v = std::max(x, fMargins.left() + kKeepApart);
            // Measured from the right edge: on a sheet 960 wide, a drop at 780 gives 180 / 120 =
            // 1.5.
            if (v != fMargins.right()) KPPrinter.SetMarginRight(static_cast<float>((fView->width() - v) / across));
            break;
        }
        case kpsTop: {
            const int v = std::min(y, fMargins.bottom() - kKeepApart);
            if (v != fMargins.top()) KPPrinter.SetMarginTop(static_cast<float>(std::max(0, v) / down));
            break;
        }
        case kpsBottom: {
            const int v = std::max(y, fMargins.top() + kKeepApart);
            if (v != fMargins.bottom()) KPPrinter.SetMarginBottom(static_cast<float>((fView->height() - v) / down));
            break;
        }
        case kpsNormal: break;
    }
    KPPrinter.FormatPrint();
    // New margins can change the number of pages, so the page is clamped and its label renewed.
    SetCurrentPage(fCurrentPage);
    ApplyZoom();
}

void TFrmKPPrintPreview::PrintClicked() {
    TQtPrinter* qt = QtPrinterOf(KPPrinter);
    const TPrinterMetrics before = KPPrinter.Device().Metrics();
    const bool printed = PrintFromDialog(KPPrinter, this, false);
    // The dialog can change the paper or resolution even if nothing is printed, so the metrics
    // decide and not the result.
    if (qt != nullptr && !(KPPrinter.Device().Metrics() == before)) ApplyZoom();
    if (printed) SetCurrentPage(fCurrentPage);
}

void TFrmKPPrintPreview::SetupClicked() {
    TQtPrinter* qt = QtPrinterOf(KPPrinter);
    if (qt == nullptr) return;
    const TPrinterMetrics before = KPPrinter.Device().Metrics();
    QPageSetupDialog dialog(&qt->QtPrinter(), this);
    dialog.exec();
    // The dialog works on the QPrinter directly, so comparing metrics tells whether a new layout
    // is needed, whatever button closed it.
    if (!(KPPrinter.Device().Metrics() == before)) {
        KPPrinter.FormatPrint();
        SetCurrentPage(fCurrentPage);
        ApplyZoom();
    }
}

}  // namespace kesto
