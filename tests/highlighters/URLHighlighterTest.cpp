// The URL highlighter: where addresses begin and end, where they are found, their records and
// key lengths, and opening them with clicks through the recording launcher of the headless
// backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HilitLabels.h"
#include "highlighters/OOPHighlighter.h"
#include "highlighters/URLHighlighter.h"
#include "platform/Utf16.h"
#include "platform/headless/RecordingLauncher.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// One letter per character: '.' no address, else 'a' + the index of the address's key.
std::string AddressLabels(TKestopad& pad, std::int32_t par = 0) {
    // The context labels serve as a string of the right length; the loop overwrites each position
    // with an address letter or a dot.
    std::string out = test::ContextLabels(pad, par);
    const ParInfo* p = pad.IParList().ParPtr(par);
    TKestoNavigator nav(&pad);
    for (std::int32_t i = 0; i < ParGetLength(p); ++i) {
        // The navigator is placed anew for each character, since the next step can move it.
        // Stepping to the right of a record at this offset makes an address that starts here count
        // for the character after the boundary, not for the one before it.
        nav.SetParNumber(par);
        nav.SetParOffset(i);
        nav.RightOfDyn();
        const DynInfoRec r = nav.DynAttr();
        const std::int32_t k = r.Context - 1024;
        out[static_cast<std::size_t>(i)] = r.IsActive() && k >= 0 && k < 16 ? static_cast<char>('a' + k) : '.';
    }
    return out;
}

TEST(URLHighlighter, FindsEachKindOfAddressWithItsEnds) {
    struct TCase {
        std::u16string text;
        std::string marks;
    };
    const std::vector<TCase> cases = {
        // Each key, in any case.
        {u"see http://x.org/a?b=1 now", "....aaaaaaaaaaaaaaaaaa...."},
        {u"HTTP://X.ORG www.Kesto.org WwW.x.y", "aaaaaaaaaaaa.bbbbbbbbbbbbb.bbbbbbb"},
        {u"mailto:jo@x.org", "ccccccccccccccc"},
        {u"jo.smith@x.org or a @b", "dddddddddddddd........"},
        {u"news:comp.text nntp://n.x/g", "eeeeeeeeeeeeee.ffffffffffff"},
        {u"ftp://f.x ftp.f.x", "ggggggggg.hhhhhhh"},
        {u"gopher://g gopher.g", "iiiiiiiiii.jjjjjjjj"},
        {u"telnet://t tn3270://t wais://w", "kkkkkkkkkk.llllllllll.mmmmmmmm"},
        {u"prospero://p https://s file:///etc/x", "nnnnnnnnnnnn.ooooooooo.ppppppppppppp"},
        // Trailing full stops, commas and semicolons are not part of it; parentheses, quotes
        // and angle brackets are boundaries at either end.
        {u"Go to www.x.org. Then", "......bbbbbbbbb......"},
        {u"(ftp.x.org), \"http://q\";", ".hhhhhhhhh....aaaaaaaa.."},
        {u"<mailto:a@b> http://x.y;;", ".cccccccccc..aaaaaaaaaa.."},
        // Not addresses: a key glued to a word before it, a key with nothing after it (once
        // the full stops after it are taken off).
        {u"xhttp://a http:// x www. y www.. z@.", "...................................."},
        {u"a.b@c.d@e", "ddddddddd"},
    };
    for (const TCase& c : cases) {
        TURLHighlighter urls;
        auto pad = test::PadWithText(urls, c.text);
        EXPECT_EQ(AddressLabels(*pad), c.marks) << ToUtf8(c.text);
        pad->SetHighlighter(nullptr);
    }
}

TEST(URLHighlighter, AnAddressRecordCarriesItsKindsLookKeyAndLength) {
    TURLHighlighter urls;
    auto pad = test::PadWithText(urls, u"x www.k.org y joe@k.org z");
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    // Two addresses make four records, because each address has one where it starts and another
    // where plain text resumes. The even indices below are therefore the addresses.
    ASSERT_EQ(a.records.size(), 4u);
    const DynInfoRec& web = a.records[0];
    EXPECT_EQ(web.DynOffset, 2);
    EXPECT_EQ(web.DynStyle, 0xC0 | 4) << "underlined, keyed";
    EXPECT_EQ(web.Level, 0);
    EXPECT_EQ(web.KeyIndex[0], 1) << "the control has no keywords: the highlighter's start at 0";
    EXPECT_EQ(web.Context, 1025);
    EXPECT_EQ(web.Foregnd, clBlue);
    EXPECT_EQ(web.Cursor, CursorNumber(crHandPoint));
    EXPECT_EQ(web.StartKlen, 9);
    EXPECT_EQ(web.StopKLen, 9);
    EXPECT_FALSE(a.records[1].IsActive()) << "plain text again after it";
    EXPECT_EQ(a.records[2].Context, 1027);
    EXPECT_EQ(a.records[2].Foregnd, clGreen);
    // The other kind's look: italic silver on the tooltip colour, its alternate font unused.
    urls.OtherURL().SetAltFont(true);
    pad->ReApplyKeywords();
    test::LoadText(*pad, u"telnet://t");
    pad->DoDynParse(0, 0, false);
    const std::vector<test::TLook> looks = test::Looks(*pad, 0, 1);
    EXPECT_EQ(looks[0], (test::TLook{true, 2, clInfoBk, clSilver, 1034, CursorNumber(crHandPoint)}));
    pad->SetHighlighter(nullptr);
}

// Inside a language highlighter addresses are found where the context in force is the scope
// (3 is the Pascal highlighter's comments), everywhere with Priority, or where OnURL says.
TEST(URLHighlighter, AsASubHighlighterFindsAddressesWhereTheScopeSays) {
    const std::u16string text = u"{ www.x.org } s := 'www.y.org'; // http://z.org";
    struct TCase {
        const char* what;
        std::int32_t scope;
        bool priority, handler;
        std::string marks;
    };
    // The text has one address in a brace comment, one in a string and one in a line comment.
    // Scope 3 therefore marks the first and the last, scope 2 the middle one, and Priority all
    // three whatever the scope is.
    for (const TCase& c : std::vector<TCase>{
             {"comments only", 3, false, false, "..bbbbbbbbb........................aaaaaaaaaaaa"},
             {"strings only", 2, false, false, "....................bbbbbbbbb.................."},
             {"everywhere", 3, true, false, "..bbbbbbbbb.........bbbbbbbbb......aaaaaaaaaaaa"},
             {"where the handler says: web addresses in strings", 0, false, true, "....................bbbbbbbbb.................."},
         }) {
        TOOPHighlighter pascal;
        TURLHighlighter urls;
        urls.SetScope(c.scope);
        urls.SetPriority(c.priority);
        // The handler is given the context around the address and the kind of address, and its
        // answer decides. Here it accepts a web address where the Pascal highlighter's string
        // context, 2, is in force.
        if (c.handler) urls.OnURL = [](TComponent*, std::int16_t context, TURLType type) { return context == 2 && type == urlWeb; };
        pascal.SetSubHighlighter(&urls);
        auto pad = test::PadWithText(pascal, text);
        EXPECT_EQ(AddressLabels(*pad), c.marks) << c.what;
        pad->SetHighlighter(nullptr);
    }
}

TEST(URLHighlighter, AnAddressInsideACommentNestsInItAndItsKeysFollowThePascalOnes) {
    TOOPHighlighter pascal;
    TURLHighlighter urls;
    urls.SetScope(3);
    pascal.SetSubHighlighter(&urls);
    auto pad = test::PadWithText(pascal, u"{ www.x.org }");
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    ASSERT_GE(a.records.size(), 3u);
    const DynInfoRec& address = a.records[1];
    EXPECT_EQ(address.Level, 1);
    EXPECT_EQ(address.KeyIndex[0], TOOPHighlighter::ssBrace - 32768) << "inside the brace comment";
    EXPECT_EQ(address.KeyIndex[1], TOOPHighlighter::kKeywordCount + 1);
    EXPECT_EQ(a.records[2].Context, 3) << "the comment goes on after it";
    pad->SetHighlighter(nullptr);
}

TEST(URLHighlighter, EditsMarkAsAFreshParseDoes) {
    struct TEdit {
        const char* what;
        std::u16string text;
        std::int32_t at, length;
        std::u16string typed;
        std::string marks;
    };
    for (const TEdit& c : std::vector<TEdit>{
             {"typing after the full stop that ended it extends it", u"see www.x.org. ok", 14, 0, u"uk", "....bbbbbbbbbbbb..."},
             {"typing after punctuation that left nothing after the key makes it one", u"say www.;;", 10, 0, u"x",
              "....bbbbbbb"},
             {"a blank typed inside splits it", u"see www.x.org/abc ok", 13, 0, u" ", "....bbbbbbbbb........"},
             {"deleting the blank before a word glues it on", u"www.x a", 5, 1, u"", "bbbbbb"},
             {"a letter typed before the key unmakes it", u"a http://x", 2, 0, u"z", "..........."},
             {"typing the last letter of a key makes it", u"x ww.y.org", 2, 0, u"w", "..bbbbbbbbb"},
             {"an @ typed into a word makes it an address", u"say joex.org", 7, 0, u"@", "....ddddddddd"},
         }) {
        TURLHighlighter urls;
        auto pad = test::PadWithText(urls, c.text);
        // The start is set before the length, which counts from it; the typed text then replaces
        // that selection, and with a length of 0 it is a plain insertion.
        pad->SetSelStart(c.at);
        pad->SetSelLength(c.length);
        pad->SetSelText(c.typed);
        EXPECT_EQ(AddressLabels(*pad), c.marks) << c.what;
        // The letters alone would miss a wrong offset, level or key length, so the edited
        // control's records are also compared with those of a second control that parsed the final
        // text in one go. One highlighter serves both controls at the same time here.
        auto fresh = test::PadWithText(urls, pad->Text());
        EXPECT_EQ(test::DynamicAttributes(*pad, 0), test::DynamicAttributes(*fresh, 0)) << c.what;
        fresh->SetHighlighter(nullptr);
        pad->SetHighlighter(nullptr);
    }
}

// An address is at most 2048 characters: a longer run is marked, and opened, for its first
// 2048; the records' 16-bit key lengths then never need their clamp.
TEST(URLHighlighter, AnAddressEndsAfter2048Characters) {
    TURLHighlighter urls;
    // The run has 70013 characters, more than a 16-bit length can hold. The two records show that
    // it is cut at 2048 and that the remaining letters do not start another address: the second
    // record, at 2050, is the last of the paragraph.
    const std::u16string address = u"http://x.org/" + std::u16string(70000, u'a');
    auto pad = test::PadWithText(urls, u"x " + address + u" y");
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.records[0].DynOffset, 2);
    EXPECT_EQ(a.records[0].StartKlen, 2048);
    EXPECT_EQ(a.records[1].DynOffset, 2 + 2048);
    pad->SetHighlighter(nullptr);
}

// Clicks on a control with the launcher of the headless backend, which records what it is
// asked to open and what it asks and tells.
class URLLaunch : public testing::Test {
protected:
    static constexpr std::int32_t kLine = 16;

    void SetUp() override { Launcher().Clear(); }
    // The launcher does not belong to the fixture, so an Answer or Failure set by a test is
    // replaced here by a new recorder's. The highlighter of a test is a local of its body and is
    // already destroyed when this runs, having taken itself off the control as the last test of
    // this group checks. That test also leaves no control behind, hence the check of the pointer.
    void TearDown() override {
        Launcher() = TRecordingLauncher();
        if (fPad) fPad->SetHighlighter(nullptr);
    }
    // The cast is not checked at run time: it relies on the headless backend having installed its
    // recording launcher.
    static TRecordingLauncher& Launcher() { return static_cast<TRecordingLauncher&>(AddressLauncher()); }

    TKestopad& Pad(TKestoHighlighter& Highlighter, const std::u16string& Text) {
        fPad = test::PadWithText(Highlighter, Text);
        fPad->SetLineHeight(kLine);
        return *fPad;
    }
    // The point of the boundary before position p, halfway down its line.
    TPoint At(std::int32_t p) {
        TKestoNavigator nav(fPad.get());
        nav.SetPos(p);
        return {nav.DisplayX(), nav.VisibleLineNumber() * kLine + kLine / 2};
    }
    // The message goes straight to the control, with both coordinates packed into one parameter,
    // so no window or event loop is involved.
    void Send(std::uint32_t Msg, std::uintptr_t Flags, TPoint P) { fPad->Perform(Msg, Flags, PointParam(P.X, P.Y)); }
    void Click(std::int32_t p, bool Right = false) {
        Send(WM_MOUSEMOVE, 0, At(p));
        Send(Right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, Right ? MK_RBUTTON : MK_LBUTTON, At(p));
        Send(Right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, At(p));
    }
    // The order in which Windows reports a double click: a full first click, then the double-click
    // message in place of the second press, then a release. The first click matters, since the
    // highlighter remembers the address on it.
    void DoubleClick(std::int32_t p) {
        Click(p);
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(p));
        Send(WM_LBUTTONUP, 0, At(p));
    }

    std::unique_ptr<TKestopad> fPad;
};

TEST_F(URLLaunch, AClickOpensTheAddressWithTheSchemeItImplies) {
    TURLHighlighter urls;
    TKestopad& pad = Pad(urls, u"a http://x.org/p?q b www.k.org c jo@k.org d ftp.k.org e news:k.t f");
    for (const auto& [at, opened] : std::vector<std::pair<std::int32_t, std::u16string>>{
             {5, u"http://x.org/p?q"}, {23, u"http://www.k.org"}, {34, u"mailto:jo@k.org"}, {46, u"ftp://ftp.k.org"}, {58, u"news:k.t"}}) {
        Launcher().Clear();
        Click(at);
        EXPECT_EQ(Launcher().Opened, std::vector<std::u16string>{opened}) << ToUtf8(opened);
        EXPECT_TRUE(Launcher().Asked.empty()) << "web, mail, news and file transfer open unasked";
    }
    Launcher().Clear();
    Click(1);
    EXPECT_TRUE(Launcher().Opened.empty()) << "plain text opens nothing";
    EXPECT_EQ(pad.SelStart(), 1);
}

TEST_F(URLLaunch, FileAndOtherAddressesAskFirstShowingTheWholeAddress) {
    TURLHighlighter urls;
    Pad(urls, u"file:///etc/hosts gopher.k.org telnet://k.org");
    struct TCase {
        std::int32_t at;
        std::u16string address;
    };
    for (const TCase& c : std::vector<TCase>{{3, u"file:///etc/hosts"}, {20, u"gopher://gopher.k.org"}, {35, u"telnet://k.org"}}) {
        // Both answers are tried on each address: the question comes either way, and the address
        // is opened after a yes. The gopher address is shown with the scheme it was given, so the
        // user sees exactly what would be opened.
        for (const bool yes : {false, true}) {
            Launcher().Clear();
            Launcher().Answer = yes;
            Click(c.at);
            ASSERT_EQ(Launcher().Asked.size(), 1u) << ToUtf8(c.address);
            EXPECT_NE(Launcher().Asked[0].find(c.address), std::u16string::npos) << ToUtf8(Launcher().Asked[0]);
            EXPECT_EQ(Launcher().Opened, yes ? std::vector<std::u16string>{c.address} : std::vector<std::u16string>{});
        }
    }
}

TEST_F(URLLaunch, AFailedLaunchIsTold) {
    TURLHighlighter urls;
    Pad(urls, u"www.k.org");
    // A failure text makes the recorded launch fail. The user must then be told both the address,
    // with its added scheme, and the reason.
    Launcher().Failure = u"The desktop has no program that opens it.";
    Click(2);
    ASSERT_EQ(Launcher().Told.size(), 1u);
    EXPECT_NE(Launcher().Told[0].find(u"http://www.k.org"), std::u16string::npos);
    EXPECT_NE(Launcher().Told[0].find(Launcher().Failure), std::u16string::npos);
}

TEST_F(URLLaunch, TheLaunchHandlerMayChangeOrRefuseTheAddress) {
    TURLHighlighter urls;
    Pad(urls, u"www.k.org");
    // The handler is called with the scheme already in place and may change the string it is
    // given; the changed string is what gets opened. Returning false stops the launch.
    urls.OnURLLaunch = [](TComponent*, std::u16string& URL) {
        URL += u"/x";
        return true;
    };
    Click(2);
    EXPECT_EQ(Launcher().Opened, std::vector<std::u16string>{u"http://www.k.org/x"});
    Launcher().Clear();
    urls.OnURLLaunch = [](TComponent*, std::u16string&) { return false; };
    Click(2);
    EXPECT_TRUE(Launcher().Opened.empty());
    urls.OnURLLaunch = nullptr;
    urls.SetLaunchURLs(false);
    Click(2);
    EXPECT_TRUE(Launcher().Opened.empty()) << "without LaunchURLs a click only places the caret";
}

// Only the records the highlighter made open: a keyword or section of the control given a
// context among the addresses' (as a stored keyword list may) is no address.
TEST_F(URLLaunch, OnlyTheHighlightersOwnRecordsOpen) {
    TURLHighlighter urls;
    auto pad = test::MakePad(600, 200);
    pad->SetLineHeight(kLine);
    pad->Keywords().AddKeyWord(u"danger", {woWholeWordsOnly}, 0, 1024, 0, clNone, clNone);
    pad->StartStopKeys().AddStartStopKey(u"[", u"]", {}, 0, 1030, 0, clNone, clNone, false);
    pad->SetHighlighter(&urls);
    test::LoadText(*pad, u"danger [rm -rf] www.k.org");
    pad->DoDynParse(0, 0, false);
    // The control was built by hand, and the click helpers work on the fixture's member, so it is
    // handed over before the first click.
    fPad = std::move(pad);
    for (const std::int32_t at : {2, 10}) Click(at);
    EXPECT_TRUE(Launcher().Opened.empty());
    EXPECT_TRUE(Launcher().Asked.empty());
    Click(20);
    EXPECT_EQ(Launcher().Opened, std::vector<std::u16string>{u"http://www.k.org"}) << "numbered after the control's own keyword";
}

TEST_F(URLLaunch, AnAddressInACommentOfALanguageHighlighterOpens) {
    TOOPHighlighter pascal;
    TURLHighlighter urls;
    urls.SetScope(3);
    pascal.SetSubHighlighter(&urls);
    Pad(pascal, u"x := 1; { see http://k.org/doc }");
    Click(18);
    EXPECT_EQ(Launcher().Opened, std::vector<std::u16string>{u"http://k.org/doc"});
}

TEST_F(URLLaunch, WithDblClickLaunchADoubleClickOpensAndLeavesTheCaretAtTheClick) {
    TURLHighlighter urls;
    urls.SetDblClickLaunch(true);
    TKestopad& pad = Pad(urls, u"go www.k.org now");
    // With this option the first click starts a wait: the highlighter keeps the address, scheme
    // included, in its context string and opens nothing yet. A key press ends the wait and empties
    // the string.
    Click(6);
    EXPECT_TRUE(Launcher().Opened.empty()) << "a single click only places the caret";
    EXPECT_EQ(urls.ContextString(), u"http://www.k.org");
    EXPECT_EQ(pad.SelStart(), 6);
    Send(WM_KEYDOWN, VK_RIGHT, {0, 0});
    EXPECT_TRUE(urls.ContextString().empty()) << "a key cancels the wait";
    DoubleClick(8);
    EXPECT_EQ(Launcher().Opened, std::vector<std::u16string>{u"http://www.k.org"});
    EXPECT_EQ(pad.SelStart(), 8);
    // An ordinary double click would select the word; here the selection must be empty and the
    // caret where the click was.
    EXPECT_EQ(pad.SelLength(), 0);
    EXPECT_EQ(pad.MsgList().Count(), 0u) << "it stopped listening to the messages";
    Launcher().Clear();
    // The second click falls on another place and comes as a plain press, so the wait begun by the
    // first must not turn it into a launch.
    Click(8);
    Click(0);
    EXPECT_TRUE(Launcher().Opened.empty()) << "two single clicks are no double click";
}

TEST_F(URLLaunch, TheHighlighterAndTheControlMayGoInEitherOrder) {
    {
        // First order: the highlighter goes while the control lives. It has to remove itself from
        // the control's list and clear the control's pointer to it, or the control would go on
        // using a destroyed object.
        auto urls = std::make_unique<TURLHighlighter>();
        Pad(*urls, u"www.k.org");
        EXPECT_EQ(fPad->NotifyList().Count(), 1u);
        urls.reset();
        EXPECT_EQ(fPad->NotifyList().Count(), 0u) << "it left the control's listeners";
        EXPECT_EQ(fPad->Highlighter(), nullptr);
    }
    TURLHighlighter urls;
    urls.SetDblClickLaunch(true);
    Pad(urls, u"www.k.org");
    Click(2);
    // Second order, at the worst moment: the click has left the highlighter waiting with an
    // address of this control. After the control has gone, nothing of that wait may remain, which
    // the empty context string shows.
    fPad->SetHighlighter(nullptr);
    fPad.reset();  // while it waits for a double click
    EXPECT_TRUE(urls.ContextString().empty());
}

}  // namespace
}  // namespace kesto
