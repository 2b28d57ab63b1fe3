/*
 * Renders the program's icon from an SVG resource and shows the modal About box that carries it.
 * The box is filled through one vertical layout, sized to its contents, centred, and then runs its
 * own event loop. ShowAboutBox returns only once the box has been closed.
 */
#include "app/AboutBox.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "control/Kestopad.h"

namespace kesto::app {

QIcon ProgramIcon() {
    QSvgRenderer drawing(QStringLiteral(":/kestoed/kestoed.svg"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        // A new pixmap starts with undefined contents, which would show around the drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawing.render(&painter);
        // Painting has to end before the icon takes its copy of the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void ShowAboutBox(QWidget* Parent) {
    auto* box = new QDialog(Parent);
    box->setObjectName("AboutBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle("About Kesto Editor...");
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);

    auto* icon = new QLabel;
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* product = new QLabel("Kesto Editor ");
    product->setObjectName("ProductName");
    QFont productFont = product->font();
    productFont.setBold(true);
    productFont.setItalic(true);
    productFont.setUnderline(true);
    productFont.setPointSize(productFont.pointSize() + 6);
    product->setFont(productFont);
    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(product, 1);

    // Widgets added here, directly or through head, become children of box and are freed with it.
    auto* lines = new QVBoxLayout(box);
    lines->addLayout(head);
    for (const char* line : {"Text editor editor for large files and selective text formatting", "and",
                             "Source code editor editor with syntax highlighting "}) {
        auto* label = new QLabel(line);
        label->setAlignment(Qt::AlignCenter);
        lines->addWidget(label);
    }
    lines->addSpacing(8);
    auto* control = new QLabel("Built on the " + QString::fromStdU16String(TKestopad::Version()));
    control->setAlignment(Qt::AlignCenter);
    lines->addWidget(control);
    auto* credits = new QLabel("Drawn with Qt; text shown in the Liberation fonts");
    credits->setAlignment(Qt::AlignCenter);
    lines->addWidget(credits);
    lines->addSpacing(8);
    auto* version = new QLabel("Version " KESTO_VERSION);
    version->setObjectName("Version");
    lines->addWidget(version);
    auto* close = new QPushButton("Close");
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, box, &QDialog::accept);
    lines->addWidget(close, 0, Qt::AlignCenter);

    lines->setSizeConstraint(QLayout::SetFixedSize);
    box->adjustSize();
    // Needs the final size from adjustSize: with 1920 by 1040 available from 0,0 and a box of 400
    // by 300, the corner goes to 959 - 199, 519 - 149, that is 760,370.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        box->move(screen->availableGeometry().center() - box->rect().center());
    // WA_DeleteOnClose frees box as exec returns, so nothing may use it after this.
    box->exec();
}

}  // namespace kesto::app
