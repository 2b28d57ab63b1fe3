#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

namespace kesto::app {

// A status bar of fixed-width panels side by side, each with its text, alignment and bevel;
// a click reports the panel under the pointer.
class TStatusPanels : public QWidget {
public:
    enum TBevel { pbLowered, pbRaised };
    struct TPanel {
        int Width;
        Qt::Alignment Alignment = Qt::AlignLeft;
        TBevel Bevel = pbLowered;
        QString Text;
    };

    explicit TStatusPanels(QWidget* Parent = nullptr);

    void AddPanel(int Width, Qt::Alignment Alignment = Qt::AlignLeft, TBevel Bevel = pbLowered);
    int Count() const { return static_cast<int>(fPanels.size()); }
    const TPanel& Panel(int Index) const { return fPanels.at(Index); }
    void SetText(int Index, const QString& Text);
    // The first panel whose right edge is at or beyond X, and at most the last one.
    int PanelAt(int X) const;
    // Where panel Index stands in the widget.
    QRect PanelRect(int Index) const;
    // Where its text goes, inside the bevel; a longer text is cut off.
    QRect TextRect(int Index) const;

    std::function<void(int Panel)> OnPanelClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    std::vector<TPanel> fPanels;
    int fMouseStatus = 0;  // the panel under the pointer
};

}  // namespace kesto::app
