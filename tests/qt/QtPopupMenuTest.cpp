// A control's context menu on Qt: a real menu with the items' captions, separators and enabled
// states, running the item chosen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/Menus.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"

namespace kesto {
namespace {

// Opens a control's context menu and drives it from timers, because the call that shows the menu
// returns only after it has closed. A repeating timer waits for the open menu, notes its entries
// and presses Return on the last one; the checks after the call then compare the entries, the item
// run and the position.
TEST(QtPopupMenu, ShowsTheItemsAndRunsTheOneChosen) {
    TQtBackend backend;
    IGraphicsBackend* previous = SetGraphicsBackend(&backend);
    {
        TWinControl control;
        control.SetBounds(0, 0, 120, 80);
        control.HandleNeeded();
        QtWidgetOf(control)->show();
        TPopupMenu menu;
        std::vector<std::int32_t> clicked;
        for (const auto& [caption, tag] : {std::pair<const char16_t*, int>{u"&First", 1}, {u"-", 0}, {u"&Second", 2}, {u"&Third", 3}})
            menu.Add(caption, tag).OnClick = [&](TMenuItem& item) { clicked.push_back(item.Tag); };
        // The separator counts as an item, so index 2 is "&Second".
        menu.Items(2).Enabled = false;
        int popups = 0;
        menu.OnPopup = [&](TPopupMenu&) { ++popups; };

        // Looks at the menu once it is open, then chooses the last item.
        QStringList seen;
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Not open yet: the timer tries again 10 ms later.
            if (open == nullptr) return;
            // Stopped before the key is sent, so the menu is read and answered once.
            chooser.stop();
            for (QAction* action : open->actions())
                seen << (action->isSeparator() ? QString("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
            open->setActiveAction(open->actions().last());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(open, &enter);
        });
        chooser.start(10);
        // Nothing keeps a broken menu open for ever.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* open = QApplication::activePopupWidget()) open->close();
        });
        // Closing the menu this way runs no item, so the checks below fail instead of the test
        // hanging.
        guard.start(5000);
        control.View()->PopupMenu(menu, {10, 20});

        EXPECT_EQ(seen, (QStringList{"&First", "-", "&Second (off)", "&Third"}));
        EXPECT_EQ(clicked, std::vector<std::int32_t>{3});
        EXPECT_EQ(popups, 1);
        // The point given is in client pixels; the menu reports it in screen pixels.
        const QPoint screen = QtWidgetOf(control)->focusProxy()->mapToGlobal(QPoint(10, 20));
        EXPECT_EQ(menu.PopupX, screen.x());
        EXPECT_EQ(menu.PopupY, screen.y());
    }
    // The control is gone by now, so it never outlives its backend.
    SetGraphicsBackend(previous);
}

}  // namespace
}  // namespace kesto
