#pragma once

// Reading PDF files back with poppler's tools (pdfinfo, pdftotext, pdftoppm), for the tests
// of printing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QProcess>
#include <QRegularExpression>

namespace kesto::test {

// What a poppler tool prints.
inline QString RunTool(const QString& Tool, const QStringList& Arguments) {
    QProcess tool;
    tool.start(Tool, Arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << Tool.toStdString() << " did not finish";
    EXPECT_EQ(tool.exitCode(), 0) << Tool.toStdString() << ": " << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// One field of pdfinfo's answer, such as "Pages".
inline QString PdfInfo(const std::filesystem::path& Pdf, const QString& Field) {
    const QRegularExpression line("^" + Field + ":\\s*(.*)$", QRegularExpression::MultilineOption);
    return line.match(RunTool("pdfinfo", {QString::fromStdString(Pdf.string())})).captured(1).trimmed();
}

// A word on a page, in points from the sheet's top left corner.
struct TPdfWord {
    std::string Text;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// The words pdftotext finds on one page (numbered from 1), in reading order.
inline std::vector<TPdfWord> PdfWordList(const std::filesystem::path& Pdf, int Page) {
    const QString html = RunTool("pdftotext", {"-bbox", "-f", QString::number(Page), "-l", QString::number(Page),
                                               QString::fromStdString(Pdf.string()), "-"});
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<TPdfWord> words;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        words.push_back({w.captured(5).toStdString(), w.captured(1).toDouble(), w.captured(2).toDouble(),
                         w.captured(3).toDouble(), w.captured(4).toDouble()});
    }
    return words;
}

// The same by their texts (the last of equal words).
inline std::map<std::string, TPdfWord> PdfWords(const std::filesystem::path& Pdf, int Page) {
    std::map<std::string, TPdfWord> words;
    for (const TPdfWord& w : PdfWordList(Pdf, Page)) words[w.Text] = w;
    return words;
}

}  // namespace kesto::test
