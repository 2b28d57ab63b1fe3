#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <functional>

namespace kesto::test {

// Runs Qt's events until Done says so or Limit has passed; answers Done.
inline bool Pump(const std::function<bool()>& Done, std::chrono::seconds Limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + Limit;
    while (!Done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

// Runs another program (xdotool, xclip) while this one goes on handling its events: it may
// have to answer that program's clipboard requests, or show what its input brings about. When
// the program is done the X server has handled its input, and the window is given a moment to
// read it all. Answers what the program wrote; a program that fails fails the test.
inline QByteArray RunPumping(const QString& Program, const QStringList& Arguments, const QByteArray& Input = {}) {
    QProcess process;
    process.start(Program, Arguments);
    EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    if (!Input.isEmpty()) process.write(Input);
    process.closeWriteChannel();
    EXPECT_TRUE(Pump([&] { return process.state() == QProcess::NotRunning; })) << Program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray output = process.readAllStandardOutput();
    const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    Pump([&] { return std::chrono::steady_clock::now() >= pause; });
    return output;
}

}  // namespace kesto::test
