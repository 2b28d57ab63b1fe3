#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace kesto::test {

// The behaviour every stream shares; the stream holds "012\0\0x\0\0" afterwards.
inline void ExerciseStream(TStream& s) {
    const char data[] = "0123456789";
    s.WriteBuffer(data, 10);
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.Seek(-4, soEnd), 6);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 4);  // short only at the end
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.SetPosition(2);
    EXPECT_THROW(s.ReadBuffer(buf, 9), EReadError);
    s.SetSize(3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_LE(s.Position(), 3);
    s.SetPosition(5);  // writing past the end fills the gap with zeros
    s.WriteBuffer("x", 1);
    s.SetSize(8);  // and so does growing
    s.SetPosition(0);
    char all[8] = {};
    s.ReadBuffer(all, 8);
    EXPECT_EQ(std::string(all, 8), std::string("012\0\0x\0\0", 8));
}

}  // namespace kesto::test
