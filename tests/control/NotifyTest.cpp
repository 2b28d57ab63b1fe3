// Listeners, message hooks and the control destroyed from inside its own handlers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Streams.h"
#include "support/PadFixture.h"
#include "support/RecordingListener.h"
#include "support/SteppingClock.h"

namespace kesto {
namespace {

using test::TListener;

// Perform is called three times: before the hook, with it and after its removal. The first answer
// is kept in `handled`, so the last call can show that taking the message over left no lasting
// effect on the control.
TEST(Notify, AListenerTakingAMessageOverKeepsItFromTheControl) {
    auto pad = test::MakePad(200);
    const std::intptr_t handled = pad->Perform(WM_GETDLGCODE);
    EXPECT_NE(handled & DLGC_WANTTAB, 0);

    TListener hook;
    std::vector<std::intptr_t> afterResults;
    // The event set carries only the phase, so the hook reads which message is running from the
    // control's WinMsg. It replaces the result in the kpeMessage phase and only records it in the
    // kpeAfterMessage phase.
    hook.onNotify = [&](TkpEvents events) {
        if (pad->WinMsg.Msg != WM_GETDLGCODE) return;
        if (events.Contains(kpeMessage)) pad->WinMsg.Result = 127;
        if (events.Contains(kpeAfterMessage)) afterResults.push_back(pad->WinMsg.Result);
    };
    pad->MsgList().Add(&hook);
    EXPECT_EQ(pad->Perform(WM_GETDLGCODE), 127);
    // Exactly one entry: the after-message phase still runs, once, for a message a listener took
    // over, and it sees the replaced result.
    EXPECT_EQ(afterResults, std::vector<std::intptr_t>{127});

    pad->MsgList().Remove(&hook);
    EXPECT_EQ(pad->Perform(WM_GETDLGCODE), handled);
}

TEST(Notify, ListenersLeavingOrJoiningDuringAPass) {
    auto pad = test::MakePad(200);
    TListener first, leaving, removedByFirst, last, joining;
    first.onNotify = [&](TkpEvents) {
        // Holds only during the first pass, which relies on the listener recording an event in
        // `seen` before calling onNotify. Without the guard, the second pass would add `joining`
        // again.
        if (first.seen.size() == 1) {
            pad->NotifyList().Remove(&removedByFirst);
            pad->NotifyList().Add(&joining);
        }
    };
    leaving.onNotify = [&](TkpEvents) { pad->NotifyList().Remove(&leaving); };
    // The order matters. `first` must come before `removedByFirst` to drop it ahead of its turn,
    // and `last` must follow both removals to show that no entry is skipped. The count then goes 4
    // - 2 + 1 = 3.
    for (TListener* l : {&first, &leaving, &removedByFirst, &last}) pad->NotifyList().Add(l);

    pad->Change();
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(leaving.seen.size(), 1u);
    EXPECT_EQ(removedByFirst.seen.size(), 0u);  // gone before its turn
    EXPECT_EQ(last.seen.size(), 1u);            // not skipped by the removals before it
    EXPECT_EQ(joining.seen.size(), 0u);         // told from the next pass on
    EXPECT_EQ(pad->NotifyList().Count(), 3u);   // packed: first, last, joining

    pad->Change();
    EXPECT_EQ(leaving.seen.size(), 1u);
    EXPECT_EQ(last.seen.size(), 2u);
    EXPECT_EQ(joining.seen.size(), 1u);
    EXPECT_EQ(joining.seen[0], TkpEvents{kpeChange});
}

// The exception has to reach the caller of Change, and the list must close its pass on the way
// out. The count after Remove shows this: with a pass still open, the removed entry could still be
// counted, giving 2.
TEST(Notify, AFailingListenerEndsThePassCleanly) {
    auto pad = test::MakePad(200);
    TListener failing, other;
    failing.onNotify = [](TkpEvents) { throw std::runtime_error("listener failed"); };
    pad->NotifyList().Add(&failing);
    pad->NotifyList().Add(&other);
    EXPECT_THROW(pad->Change(), std::runtime_error);
    pad->NotifyList().Remove(&failing);
    EXPECT_EQ(pad->NotifyList().Count(), 1u);  // removed at once: no pass is open any more
}

TEST(EditAction, QueriesAndTheInternalPopup) {
    auto pad = test::MakePad(200);
    EXPECT_TRUE(pad->CanPaste());
    EXPECT_FALSE(pad->CanSelectAll());  // nothing to select
    test::LoadText(*pad, u"text");
    EXPECT_TRUE(pad->CanSelectAll());
    EXPECT_FALSE(pad->CanCut());  // no selection
    EXPECT_FALSE(pad->CanCopy());
    pad->ReadOnly = true;
    EXPECT_FALSE(pad->CanPaste());
    // Cleared again so that the refusals below can come from the display-only state alone.
    pad->ReadOnly = false;
    pad->SetDisplayOnly(true);
    EXPECT_FALSE(pad->CanPaste());
    EXPECT_FALSE(pad->CanSelectAll());

    TPopupMenu& menu = pad->InternalPopup();
    EXPECT_EQ(&menu, &pad->InternalPopup());  // made once
    std::vector<std::pair<std::u16string, std::int32_t>> items;
    for (int i = 0; i < menu.Count(); ++i) items.emplace_back(menu.Items(i).Caption, menu.Items(i).Tag);
    // Separators are items too, with tag 0, and take indexes 2 and 6. That is why the checks below
    // find Cut at 3, Copy at 4 and Select all at 7, although their tags run without a gap.
    EXPECT_EQ(items, (std::vector<std::pair<std::u16string, std::int32_t>>{{u"&Undo", 100}, {u"&Redo", 101}, {u"-", 0},
                                                                           {u"Cu&t", 102}, {u"&Copy", 103}, {u"&Paste", 104},
                                                                           {u"-", 0}, {u"&Select all", 105}}));
    int told = 0;
    // Has to be installed before Popup, which runs it once. The Enabled flags are read only after
    // Popup has returned.
    pad->OnInternalPopup = [&](TComponent*) { ++told; };
    menu.Popup(10, 20);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(menu.Items(3).Enabled);  // Cut: no selection
    EXPECT_FALSE(menu.Items(4).Enabled);  // Copy
    EXPECT_TRUE(menu.Items(7).Enabled);   // Select all
}

using THooks = TListener[2];

// Gives the scrolling cases something to move through: 100 lines of 6 code units each, 600 in all.
std::u16string ManyLines() {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line\r\n";
    return text;
}

// Saves a text long enough to report progress, with a progress handler that destroys the control.
void SaveDestroyingOnProgress(TKestopad& pad, const std::function<void()>& destroy, const std::function<void(TStream&)>& save) {
    std::u16string text;
    for (int i = 0; i < 1000; ++i) text += u"paragraph\r\n";
    test::LoadText(pad, text);
    // Set only after the text is loaded, as is the handler. Loading reports progress too, and
    // would otherwise destroy the control before the save under test began.
    pad.ProgressInterval = 0;
    pad.OnProgress = [destroy](TComponent*) { destroy(); };
    // Belongs to this frame, so it outlives the control. Once `save` returns, `pad` refers to a
    // deleted object and must not be used.
    TMemoryStream stream;
    save(stream);
}

// Every way a handler can run deep inside the control; each destroys the control there.
TEST(Notify, DestroyingTheControlInsideItsOwnHandlers) {
    // One way of getting destroyed. `run` gets the control by reference and that reference is dead
    // once the handler has fired, so the triggering call must be the last statement that uses
    // `pad`.
    struct TCase {
        const char* what;
        // Installs `destroy` as a handler of the control (listeners from `hooks`) and makes
        // the control run it.
        std::function<void(TKestopad&, const std::function<void()>& destroy, THooks& hooks)> run;
    };
    // Cases that need text first load it before installing their handler, so that the handler
    // fires at the intended call and not during the setup. Where loading is itself the trigger,
    // the handler goes in first.
    const std::vector<TCase> cases = {
        {"a message listener", [](TKestopad& pad, const std::function<void()>& destroy, THooks& hooks) {
             TListener& hook = hooks[0];
             hook.onNotify = [destroy](TkpEvents events) {
                 if (events.Contains(kpeMessage)) destroy();
             };
             pad.MsgList().Add(&hook);
             pad.Perform(WM_SETFOCUS);
         }},
        {"an after-message listener", [](TKestopad& pad, const std::function<void()>& destroy, THooks& hooks) {
             TListener& hook = hooks[0];
             hook.onNotify = [destroy](TkpEvents events) {
                 // The earlier kpeMessage phase is let through, so the control handles the message
                 // and is deleted afterwards, while Perform still has a result to return.
                 if (events.Contains(kpeAfterMessage)) destroy();
             };
             pad.MsgList().Add(&hook);
             pad.Perform(WM_GETDLGCODE);
         }},
        {"OnChange at the end of an edit", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             test::LoadText(pad, u"some text\r\nover paragraphs");
             pad.OnChange = [destroy](TComponent*) { destroy(); };
             // The replaced range crosses the paragraph break after "some text" and the new text
             // brings a break of its own, so the edit changes paragraphs and not just characters.
             test::ReplaceText(pad, 2, 14, u"new\r\ntext");
             pad.UpdateAfterChange();
         }},
        {"OnChange at the end of a load", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             pad.OnChange = [destroy](TComponent*) { destroy(); };
             test::LoadText(pad, u"loaded");
         }},
        {"a change listener before another one", [](TKestopad& pad, const std::function<void()>& destroy, THooks& hooks) {
             hooks[0].onNotify = [destroy](TkpEvents) { destroy(); };
             pad.NotifyList().Add(&hooks[0]);
             // Has no handler of its own. It is there so that the pass still has a listener to go
             // to when the first one deletes the control and, with it, the list.
             pad.NotifyList().Add(&hooks[1]);
             test::LoadText(pad, u"loaded");
         }},
        {"OnProgress while loading", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             pad.ProgressInterval = 0;
             pad.OnProgress = [destroy](TComponent*) { destroy(); };
             std::u16string text;
             for (int i = 0; i < 1000; ++i) text += u"paragraph\r\n";
             test::LoadText(pad, text);
         }},
        {"OnProgress while saving", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             SaveDestroyingOnProgress(pad, destroy, [&](TStream& stream) { pad.SaveToStream(stream, false); });
         }},
        {"OnProgress while saving through the line view", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             SaveDestroyingOnProgress(pad, destroy, [&](TStream& stream) { pad.Lines().SaveToStream(stream, TEncoding(enUTF8)); });
         }},
        {"OnProgress while loading big-endian UTF-16 through the line view",
         [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             pad.ProgressInterval = 0;
             pad.OnProgress = [destroy](TComponent*) { destroy(); };
             std::string bytes = "\xFE\xFF";
             // Each round adds 00 61 00 0D 00 0A, which is "a" and a line break in big-endian
             // order after the FE FF mark. The explicit length 6 is needed because the literal
             // starts with a null byte and would otherwise give an empty string. The total is 2 +
             // 6000 bytes.
             for (int i = 0; i < 1000; ++i) bytes += std::string("\0a\0\r\0\n", 6);
             TPointerStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
             pad.Lines().LoadFromStream(stream);
         }},
        {"OnSelMove when the caret moves with the focus", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             test::LoadText(pad, u"text");
             pad.OnSelMove = [destroy](TComponent*) { destroy(); };
             pad.CurrentPosNav().SetPos(3);
             pad.Perform(WM_SETFOCUS);
         }},
        {"OnParse while stray codes are stripped", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             pad.SetStaticFormat(true);
             // The literal is split before "b" because a hex escape takes every hex digit that
             // follows: "\x02b" would be the single character 0x2B.
             test::LoadText(pad, u"a\x02\x02" u"b");
             // The first call comes from the typing itself, the second from removing a code.
             auto calls = std::make_shared<int>(0);
             pad.OnParse = [destroy, calls](TComponent*, std::int32_t, std::int32_t) {
                 if (++*calls == 2) destroy();
             };
             // Puts the typed "x" between "a" and the two codes.
             pad.SetSelStart(1);
             pad.SetSelText(u"x");
         }},
        {"OnVScroll of a scroll-bar request", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             test::LoadText(pad, ManyLines());
             pad.ScrollTime = 0;
             pad.OnVScroll = [destroy](TComponent*) { destroy(); };
             pad.Perform(WM_VSCROLL, ScrollRequest(SB_PAGEDOWN));
         }},
        {"a message listener at a paint of a smooth scroll", [](TKestopad& pad, const std::function<void()>& destroy,
                                                               THooks& hooks) {
             test::LoadText(pad, ManyLines());
             // Not mentioned again, so it acts merely by being alive: it must be declared before
             // the scroll starts and stay in scope until SetTopOrigin returns.
             test::TSteppingClock clock;
             TKestopad* control = &pad;
             hooks[0].onNotify = [destroy, control](TkpEvents events) {
                 // WinMsg is read before destroy() because `control` dangles afterwards. Should
                 // the hook be called for another message after that, this very read would touch
                 // freed memory and be reported.
                 if (events.Contains(kpeMessage) && control->WinMsg.Msg == WM_PAINT) destroy();
             };
             pad.MsgList().Add(&hooks[0]);
             pad.SetTopOrigin(500);
         }},
        {"a scroll listener", [](TKestopad& pad, const std::function<void()>& destroy, THooks& hooks) {
             test::LoadText(pad, ManyLines());
             hooks[0].onNotify = [destroy](TkpEvents) { destroy(); };
             // The hook destroys on whatever event it gets, so it joins the list only after the
             // text is loaded.
             pad.NotifyList().Add(&hooks[0]);
             pad.SetTopLeft(50, 0, 0);
         }},
        {"OnHScroll when a larger window brings the view back", [](TKestopad& pad, const std::function<void()>& destroy,
                                                                  THooks&) {
             test::LoadText(pad, std::u16string(100, u'm'));
             // Keeps the 100 letters on one line, wide enough to scroll sideways.
             pad.SetWordWrap(false);
             pad.SetTopLeft(0, 500, 0);  // past the end once the window is 400 wide
             pad.OnHScroll = [destroy](TComponent*) { destroy(); };
             pad.SetBounds(0, 0, 400, 200);
         }},
        {"the caret's paragraph laid out on demand", [](TKestopad& pad, const std::function<void()>& destroy, THooks&) {
             // Set before loading so that layout is put off. Position 8 lies in the second
             // paragraph, which UpdateCaret then has to lay out before it can place the caret.
             pad.SetUpdateMode(umOnNeed);
             test::LoadText(pad, u"first\r\nsecond");
             pad.OnSelMove = [destroy](TComponent*) { destroy(); };
             pad.CurrentPosNav().SetPos(8);
             pad.UpdateCaret();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Ownership is given up because the handler deletes the control itself; a unique_ptr would
        // delete it a second time.
        TKestopad* pad = test::MakePad(200).release();
        int destroyed = 0;
        // Handlers hold copies of this function, but all copies share `pad` and `destroyed` by
        // reference. A handler that fires again finds a null pointer and does nothing, so the
        // count stays at 1.
        const std::function<void()> destroy = [&] {
            if (pad == nullptr) return;
            ++destroyed;
            delete pad;
            pad = nullptr;
        };
        // Declared outside `run` because the control's lists are given pointers to these
        // listeners, which must stay valid until the control is gone.
        THooks hooks;
        // A navigator of the caller's outlives the control, detached.
        auto bookmark = std::make_unique<TKestoNavigator>(pad);
        c.run(*pad, destroy, hooks);
        // A count of 0 would mean that the handler never ran and the case proved nothing.
        EXPECT_EQ(destroyed, 1);  // and AddressSanitizer saw nothing of it touched afterwards
        // Does nothing after a successful case, where `pad` is null. If the handler never fired,
        // it frees the control, so the check of the bookmark still applies.
        delete pad;
        EXPECT_EQ(bookmark->KPemo(), nullptr);
    }
}

}  // namespace
}  // namespace kesto
