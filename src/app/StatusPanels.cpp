/*
 * Draws a row of fixed-width panels in one widget and turns pointer positions into panel numbers.
 * No positions are stored: PanelRect and PanelAt add up the widths from the left on each call, so
 * painting, text updates and clicks all work from the same panel list. A left click goes through
 * PanelAt to OnPanelClick.
 */
#include "app/StatusPanels.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/QtErrorBoundary.h"

namespace kesto::app {

TStatusPanels::TStatusPanels(QWidget* Parent) : QWidget(Parent) {
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TStatusPanels::AddPanel(int Width, Qt::Alignment Alignment, TBevel Bevel) {
    fPanels.push_back({Width, Alignment, Bevel, {}});
    updateGeometry();
    update();
}

void TStatusPanels::SetText(int Index, const QString& Text) {
    TPanel& panel = fPanels.at(Index);
    if (panel.Text == Text) return;
    panel.Text = Text;
    update(PanelRect(Index));
}

int TStatusPanels::PanelAt(int X) const {
    int right = 0;
    for (int i = 0; i < Count(); ++i) {
        right += fPanels[i].Width;
        if (right >= X) return i;
    }
    // Beyond the last edge the last panel answers. With no panels this gives -1, which
    // mousePressEvent rules out by testing Count() first.
    return Count() - 1;
}

QRect TStatusPanels::PanelRect(int Index) const {
    int left = 0;
    for (int i = 0; i < Index; ++i) left += fPanels[i].Width;
    return {left, 0, fPanels.at(Index).Width, height()};
}

QRect TStatusPanels::TextRect(int Index) const { return PanelRect(Index).adjusted(1, 1, -2, -2); }

QSize TStatusPanels::sizeHint() const {
    int width = 0;
    for (const TPanel& panel : fPanels) width += panel.Width;
    return {width, fontMetrics().height() + 6};
}

void TStatusPanels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < Count(); ++i) {
        const TPanel& panel = fPanels[i];
        // The right edge of a QRect is its last pixel: a panel 50 wide at 0 has right 49, and 48
        // after this adjustment. TextRect then spans 1 to 47, between the two bevel lines.
        const QRect r = PanelRect(i).adjusted(0, 0, -1, -1);
        const QPalette& colours = palette();
        // A lowered panel is shadowed at its top left, a raised one at its bottom right.
        const QColor topLeft = panel.Bevel == pbLowered ? colours.dark().color() : colours.light().color();
        const QColor bottomRight = panel.Bevel == pbLowered ? colours.light().color() : colours.dark().color();
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(colours.windowText().color());
        painter.drawText(TextRect(i), static_cast<int>(panel.Alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                         panel.Text);
    }
}

void TStatusPanels::mouseMoveEvent(QMouseEvent* Event) { fMouseStatus = PanelAt(Event->position().toPoint().x()); }

void TStatusPanels::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || Count() == 0) return;
    fMouseStatus = PanelAt(Event->position().toPoint().x());
    if (OnPanelClick) RunGuarded([&] { OnPanelClick(fMouseStatus); });
}

}  // namespace kesto::app
