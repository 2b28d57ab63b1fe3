// Writes the seed inputs of every fuzz target into OUTDIR/<target>/: real files of this machine
// (the corpus script's list, KESTO_CORPUS) put through the control's own writers — saves in
// every encoding and break kind, undo histories of random edits, both forms of key lists, the
// keyword editor's files, text with attributes, copied column blocks — and the program's own
// picture in each format Qt writes. Usage: fuzz_seeds OUTDIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QGuiApplication>

#include "FuzzSupport.h"
#include "app/VantorPicture.h"
#include "control/ClipboardFormats.h"
#include "formatting/KeyListFiles.h"
#include "highlighters/ExtKeyLists.h"
#include "platform/Utf16.h"
#include "platform/qt/QtGraphics.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"

namespace kesto::fuzz {
namespace {

namespace fs = std::filesystem;

// Seeds stay small: the targets run fastest on inputs of a few hundred bytes.
constexpr std::size_t kExcerptBytes = 900;

class TSeedWriter {
public:
    explicit TSeedWriter(const fs::path& Dir) : fDir(Dir) { fs::create_directories(Dir); }
    void Write(const std::string& Bytes) {
        std::ofstream(fDir / ("seed-" + std::to_string(fCount++)), std::ios::binary) << Bytes;
    }
    int Count() const { return fCount; }

private:
    fs::path fDir;
    int fCount = 0;
};

// The start of a real file, cut after its last whole line.
std::string Excerpt(const std::string& File) {
    std::string text = test::ReadFile(File).substr(0, kExcerptBytes);
    const std::size_t end = text.find_last_of('\n');
    if (text.size() == kExcerptBytes && end != std::string::npos) text.resize(end + 1);
    return text;
}

std::string Bytes(TMemoryStream& Stream) {
    return {reinterpret_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size())};
}

std::string Word(std::uint32_t Value) { return {static_cast<char>(Value & 0xFF), static_cast<char>((Value >> 8) & 0xFF)}; }

std::unique_ptr<TKestopad> PadWith(const std::string& Utf8, bool StaticFormat = false) {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);
    pad->SetStaticFormat(StaticFormat);
    test::LoadText(*pad, TextOf(Utf8));
    return pad;
}

void LoadSaveSeeds(const std::vector<std::string>& Excerpts, TSeedWriter& Out) {
    for (const std::string& excerpt : Excerpts) {
        Out.Write(excerpt);
        auto pad = PadWith(excerpt, true);
        pad->SetSelStart(0);
        pad->SetSelLength(std::min(8, pad->CharCount()));
        pad->SetBold();  // a pair of style codes
        const TKestoLineBreak breaks[] = {pbCRLF, pbLFCR, pbCR, pbLF};
        int n = 0;
        for (const TEncodingKind kind : {enUTF8, enUnicode, enBigEndianUnicode, enUTF7, enANSI}) {
            pad->LineBreak = breaks[n++ % 4];
            for (const bool mark : {false, true}) {
                pad->Lines().WriteBOM = mark;
                TMemoryStream saved;
                pad->Lines().SaveToStream(saved, TEncoding(kind));
                Out.Write(Bytes(saved));
            }
        }
    }
}

// Random edits of the kinds the history records: typing, deleting, pasting lines, locked
// groups, column blocks and style codes; then a few steps undone, so that some can be redone.
void UndoSeeds(const std::vector<std::string>& Excerpts, TSeedWriter& Out) {
    std::mt19937 random(22);
    for (const std::string& excerpt : Excerpts) {
        const bool codes = random() % 2 == 0;
        auto pad = PadWith(excerpt.substr(0, 300), codes);
        const auto at = [&] { return static_cast<std::int32_t>(random() % (pad->CharCount() + 1)); };
        for (int i = 0; i < 12; ++i) {
            switch (random() % 6) {
                case 0: pad->SetSelStart(at()); for (const char16_t c : std::u16string(u"typed")) pad->SetSelText(std::u16string(1, c)); break;
                case 1: pad->SetSelStart(at()); pad->SetSelLength(static_cast<std::int32_t>(random() % 20)); pad->ClearSelection(); break;
                case 2: pad->SetSelStart(at()); pad->SetSelText(u"two\r\nlines"); break;
                case 3:
                    pad->BeginUpdate();
                    for (int k = 0; k < 3; ++k) {
                        pad->SetSelStart(at());
                        pad->SetSelText(u"grouped ");
                    }
                    pad->EndUpdate();
                    break;
                case 4: pad->SetSelStart(at()); pad->InsertBlock(u"ab\r\ncd\r\n"); break;
                default: pad->SetSelStart(at()); pad->SetSelLength(4); pad->SetBold(); break;
            }
        }
        for (int k = static_cast<int>(random() % 4); k > 0; --k) pad->Undo();
        TMemoryStream history;
        pad->SaveUndo(history);
        const std::string choices{static_cast<char>(random() % 2), static_cast<char>(codes), 0};
        Out.Write(JoinParts({choices, ToUtf8(pad->Text()), Bytes(history)}));
    }
}

struct TKeySet {
    const char* name;
    void (*define)(TKestopad&);
};

const TKeySet kKeySets[] = {
    {"pascal", test::UsePascalHighlighting},
    {"c", [](TKestopad& pad) {
         pad.StartStopKeys().AddStartStopKey(u"/*", u"*/", {woMatchCase}, 2, 1, 0, clNone, clNone, false);
         pad.StartStopKeys().AddStartStopKey(u"//", u"", {woMatchCase}, 2, 1, 0, clNone, clNone, true);
         pad.StartStopKeys().AddStartStopKey(u"\"", u"\"", {woMatchCase}, 0, 2, 0, clNone, clNone, true);
         for (const char16_t* word : {u"int", u"return", u"#include", u"struct", u"if"})
             pad.Keywords().AddKeyWord(word, {woMatchCase, woWholeWordsOnly}, 1, 3, 0, clNone, clNone);
     }},
    {"html", [](TKestopad& pad) {
         pad.StartStopKeys().AddStartStopKey(u"<!--", u"-->", {}, 1, 1, 0, clNone, clNone, false);
         pad.StartStopKeys().AddStartStopKey(u"<", u" ", {}, 1, 3, 0, clNone, clNone, false);
         pad.StartStopKeys().AddStartStopKey(u"<", u">", {}, 0, 4, 0, clNone, clNone, false);  // the tag's successor
         for (const char16_t* word : {u"href", u"class", u"&amp;"}) pad.Keywords().AddKeyWord(word, {}, 4, 5, 0, clNone, clNone);
     }},
};

std::string StreamForm(TKeywordList& Keywords) {
    TMemoryStream out;
    TValueWriter writer(out);
    Keywords.WriteData(writer);
    return Bytes(out);
}

std::string StreamForm(TStartStopKeyList& Keys) {
    TMemoryStream out;
    TValueWriter writer(out);
    Keys.WriteData(writer);
    return Bytes(out);
}

template <class TList>
std::string TextForm(const TList& List) {
    TStringList lines;
    List.SaveToIniStrings(&lines);
    return ToUtf8(lines.GetText());
}

void KeyListSeeds(const std::vector<std::string>& Excerpts, TSeedWriter& Out) {
    std::mt19937 random(17);
    for (std::size_t i = 0; i < Excerpts.size(); ++i) {
        const TKeySet& set = kKeySets[i % std::size(kKeySets)];
        auto pad = PadWith("");
        set.define(*pad);
        const bool asStream = i % 2 == 1;
        const std::string choices{static_cast<char>(asStream), static_cast<char>(asStream), static_cast<char>(random() % 2),
                                  static_cast<char>(random() % 2), 0, 0};
        std::string edits;
        for (int k = 0; k < 48; ++k) edits += static_cast<char>(random());
        Out.Write(JoinParts({choices, asStream ? StreamForm(pad->Keywords()) : TextForm(pad->Keywords()),
                             asStream ? StreamForm(pad->StartStopKeys()) : TextForm(pad->StartStopKeys()),
                             Excerpts[i].substr(0, 400), edits}));
    }
}

// The keyword editor's files of each form, written by its own writers: the key sets above and
// the words of real files, as plain lists and as extended ones with scopes and priorities; the
// ini files have a section of another program besides.
template <class TList>
void KeyFileSeedsOf(const TList& List, bool StartStop, bool Extended, TSeedWriter& Out) {
    const auto choices = [&](int Form) { return std::string{static_cast<char>(Form), 0, static_cast<char>(StartStop), static_cast<char>(Extended)}; };
    const TFileBytes text = KeyTextListBytes(EditedKeysOf(List), StartStop);
    const std::string other = "[Other program]\r\nkept=1\r\n";
    const TFileBytes ini = IniKeyListBytes(std::span(reinterpret_cast<const std::uint8_t*>(other.data()), other.size()), List);
    const TFileBytes binary = BinaryKeyListBytes(List);
    for (const auto& [form, bytes] : {std::pair{0, &text}, std::pair{1, &ini}, std::pair{2, &binary}})
        Out.Write(JoinParts({choices(form), std::string(bytes->begin(), bytes->end())}));
}

// Keys with a scope and a priority each, as only the extended lists keep them.
TEditedKeys WithScopes(TEditedKeys Keys) {
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        Keys[i].Record.Scope = static_cast<std::int32_t>(i % 3);
        Keys[i].Record.Priority = static_cast<std::int32_t>(i % 2);
    }
    return Keys;
}

template <class TPlain, class TExtended>
void KeyFileSeedsOf(const TEditedKeys& Keys, bool StartStop, TSeedWriter& Out) {
    TPlain plain;
    FillKeyList(plain, Keys);
    KeyFileSeedsOf(plain, StartStop, false, Out);
    TExtended extended;
    FillKeyList(extended, WithScopes(Keys));
    KeyFileSeedsOf(extended, StartStop, true, Out);
}

void KeyFileSeeds(const std::vector<std::string>& Excerpts, TSeedWriter& Out) {
    for (const TKeySet& set : kKeySets) {
        auto pad = PadWith("");
        set.define(*pad);
        KeyFileSeedsOf<TKeywordList, TExtKeywordList>(EditedKeysOf(pad->Keywords()), false, Out);
        KeyFileSeedsOf<TStartStopKeyList, TExtStartStopList>(EditedKeysOf(pad->StartStopKeys()), true, Out);
    }
    // The first words of a real file as keywords, and its brackets and quotes as sections.
    for (const std::string& excerpt : Excerpts) {
        TEditedKeys words;
        std::istringstream in(excerpt.substr(0, 300));
        for (std::string word; words.size() < 24 && in >> word;) words.push_back({TextOf(word), {}, {}});
        KeyFileSeedsOf<TKeywordList, TExtKeywordList>(words, false, Out);
    }
    const TEditedKeys sections = {{u"(", u")", {}}, {u"\"", u"\"", {}}, {u"{", u"}", {}}, {u"--", u"", {}}};
    KeyFileSeedsOf<TStartStopKeyList, TExtStartStopList>(sections, true, Out);
}

// Text with attributes of highlighted text with fixed styles laid over it.
void DynTextSeeds(const std::vector<std::string>& Excerpts, TSeedWriter& Out) {
    std::mt19937 random(19);
    for (const std::string& excerpt : Excerpts) {
        const std::string text = excerpt.substr(0, 400);
        auto pad = PadWith(text);
        test::UsePascalHighlighting(*pad);
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
        const auto at = [&] { return static_cast<std::int32_t>(random() % (pad->CharCount() + 1)); };
        pad->SetDynStyle(at(), at(), {fsBold}, false, 7, 0, clNone, RGB(200, 0, 0), random() % 2 == 0);
        const std::int32_t a = at(), b = at();
        const std::u16string attributes = pad->DynText(a, b);
        if (attributes.empty()) continue;
        // The target's control: static formatting off, highlighted, no styles of its own, and
        // the range to put the text at.
        const std::int32_t c = at(), d = at();
        const std::string choices = std::string{0, 1, 0} + Word(static_cast<std::uint32_t>(c)) + Word(static_cast<std::uint32_t>(d));
        Out.Write(JoinParts({choices, text, BytesOf(attributes)}));
    }
}

// Column blocks as the control copies them, and plain text.
void BlockSeeds(const std::vector<std::string>& Excerpts, TSeedWriter& Out) {
    std::mt19937 random(23);
    for (const std::string& excerpt : Excerpts) {
        const std::string text = excerpt.substr(0, 400);
        auto pad = PadWith(text);
        pad->SetWordWrap(false);  // blocks are selected without wrap
        const auto last = static_cast<std::uint32_t>(pad->ParagraphCount() - 1);
        const auto top = static_cast<std::int32_t>(random() % (last + 1));
        const auto left = static_cast<std::int32_t>(random() % 12);
        pad->SelectBlock(left, top, left + 1 + static_cast<std::int32_t>(random() % 12), top + static_cast<std::int32_t>(random() % 5));
        pad->CopyToClipboard();
        const std::optional<std::u16string> copied = Clipboard().Text();
        const std::vector<std::uint8_t> mark = Clipboard().FormatData(kColumnBlockFormat);
        if (!copied) continue;
        const bool block = random() % 4 != 0;
        // Static formatting off, tab stops 8, block selection on, the caret somewhere.
        const std::string choices = std::string{0} + Word(8) + std::string{1, 0, 0} + Word(random() % (last + 1)) + Word(random() % 40) +
                                    std::string{static_cast<char>(block)};
        Out.Write(JoinParts({choices, text, ToUtf8(*copied), std::string(mark.begin(), mark.end())}));
    }
}

void PictureSeeds(TSeedWriter& Out) {
    TQtBackend backend;
    IGraphicsBackend* previous = SetGraphicsBackend(&backend);
    std::unique_ptr<TBitmap> picture = app::MakeVantorPicture();
    const QImage image = static_cast<TQtBitmap&>(*picture).Image().scaled(48, 40);
    for (const char* format : {"PNG", "BMP", "JPG", "PPM", "PGM", "PBM", "XBM", "XPM", "ICO"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, format)) Out.Write(bytes.toStdString());
    }
    SetGraphicsBackend(previous);
}

}  // namespace
}  // namespace kesto::fuzz

int main(int argc, char** argv) {
    using namespace kesto::fuzz;
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds OUTDIR (the real files come from KESTO_CORPUS/files.txt)\n";
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const fs::path out(argv[1]);
    std::vector<std::string> excerpts;
    for (const std::string& file : kesto::test::CorpusFiles()) excerpts.push_back(Excerpt(file));
    if (excerpts.empty()) {
        std::cerr << "fuzz_seeds: no real files: KESTO_CORPUS/files.txt is missing or empty\n";
        return 1;
    }
    // Every fifth file: each kind of the list (Pascal, headers, HTML) still appears.
    std::vector<std::string> some;
    for (std::size_t i = 0; i < excerpts.size(); i += 5) some.push_back(excerpts[i]);
    TSeedWriter loadSave(out / "load_save"), undo(out / "undo_stream"), keys(out / "key_lists"), keyFiles(out / "key_files"),
        dyn(out / "dyn_text"),
        blocks(out / "block_paste"), pictures(out / "picture");
    LoadSaveSeeds(some, loadSave);
    UndoSeeds(some, undo);
    KeyListSeeds(some, keys);
    KeyFileSeeds(some, keyFiles);
    DynTextSeeds(some, dyn);
    BlockSeeds(some, blocks);
    PictureSeeds(pictures);
    std::cout << "fuzz_seeds: " << loadSave.Count() + undo.Count() + keys.Count() + keyFiles.Count() + dyn.Count() + blocks.Count() + pictures.Count()
              << " seeds in " << out.string() << "\n";
    return 0;
}
