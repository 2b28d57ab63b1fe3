#pragma once

// QScintilla (a benchmark peer only) showing Pascal as our control does: its Pascal lexer in
// our font with bold keywords, in lines as high as ours, so that both paint the same screen.
#include <QFont>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include "control/Kestopad.h"
#include "platform/qt/QtGraphics.h"

namespace kesto::bench {

inline void ShowPascalLike(QsciScintilla& peer, TKestopad& pad) {
    auto* lexer = new QsciLexerPascal(&peer);
    // Scintilla sizes its fonts in points: the same pixels at the screen's resolution.
    const QFont pixels = ToQFont(pad.Font());
    QFont font(pixels.family());
    font.setPointSizeF(pixels.pixelSize() * 72.0 / peer.logicalDpiY());
    QFont bold = font;
    bold.setBold(true);
    lexer->setFont(font, -1);
    lexer->setFont(bold, QsciLexerPascal::Keyword);
    peer.setLexer(lexer);
    const long extra = pad.LineHeightRT() - peer.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L);
    peer.SendScintilla(QsciScintillaBase::SCI_SETEXTRAASCENT, extra / 2);
    peer.SendScintilla(QsciScintillaBase::SCI_SETEXTRADESCENT, extra - extra / 2);
}

}  // namespace kesto::bench
