/*
 * Builds the welcome text as one UTF-16 string with the style codes placed among the words. Every
 * code that switches a style on is followed by the same code switching it off, so no style is left
 * on at the end.
 */
#include "app/WelcomeText.h"

namespace kesto::app {

std::u16string WelcomeText() {
    // Each code toggles its style from where it stands.
    const std::u16string I = u"\x01", B = u"\x02", H = u"\x03", F = u"\x04", U = u"\x15";
    // The codes are the numbers TKestopad hands to ToggleStaticStyle, U being 0x15 or 21. A code
    // added here needs its partner, or the style runs on into the following words.
    return B + U + u"Welcome to Kesto Editor" + U + B + u"\r\n" +
           u"\r\n" +
           u"A text editor for " + I + u"large files" + I + u" and " + H + u"selective text formatting" + H +
           u", and a source code editor.\r\n" +
           u"\r\n" +
           u"Select some text and press " + B + u"B" + B + u" for " + B + u"bold" + B + u", " + I + u"I" + I + u" for " + I +
           u"italic" + I + u", " + U + u"U" + U + u" for " + U + u"underline" + U + u", " + H + u"H" + H + u" to " + H +
           u"highlight" + H + u" it or " + F + u"F" + F + u" for the " + F + u"alternate font" + F +
           u". The formatting is kept inside the text itself, so a plain text file keeps it through saving and "
           u"loading.\r\n" +
           u"\r\n" +
           u"Click the panels of the status bar to switch between insert and overwrite, the update mode and the "
           u"way the selection is shown; click " + B + u"CRLF" + B + u" on the toolbar to choose the line break "
           u"written when saving.";
}

}  // namespace kesto::app
