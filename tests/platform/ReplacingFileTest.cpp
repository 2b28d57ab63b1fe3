// Replacing a file whole without ever losing the old one: failures, what the file keeps, the
// copies beside it, and the stream it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/ReplacingFile.h"
#include "support/StreamChecks.h"
#include "support/TempFolder.h"

namespace kesto {
namespace {

using test::TFileSizeLimit;
using test::TTempFolder;
using test::TUnprivileged;

// Writes bytes over the file through a replacing file and commits; answers what it wrote.
TFileIdentity Replace(const std::string& path, const std::string& bytes) {
    TReplacingFile file(path);
    file.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    file.Commit();
    // The identity is read after Commit, when the whole text is in place. If a step above throws,
    // the file object is destroyed uncommitted.
    return file.Written();
}

// The full message expected of a failed save; the reason is mostly the system's own text for an
// errno value.
std::string SaveError(const std::string& name, const std::string& reason) { return "Cannot save \"" + name + "\": " + reason; }

struct stat StatOf(const std::string& path) {
    // EXPECT is used because ASSERT cannot return from a function that has a result. After a
    // failed stat the test goes on, with the path in its output.
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Drops the file type and keeps the permission, set-id and sticky bits: 0100640 becomes 0640.
mode_t ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

// Each case gets a fresh folder with the same two documents, attempts one replacement that must
// fail, and then checks the message, both documents and both folder listings. The listings would
// show a temporary copy left behind by the failure.
TEST(ReplacingFile, AFailureNamesTheFileAndTheReasonAndLosesNothing) {
    struct TCase {
        const char* what;
        std::string name;  // in the folder
        std::function<void(TTempFolder&)> prepare;
        std::string reason;
        // Root passes over permission bits, so the cases that rely on them must run as another
        // user.
        bool unprivileged = false;
        // Eight bytes stay far below the size limit set in the loop, so only a case that asks for
        // more can run into it.
        std::size_t size = 8;  // of the new text
    };
    const std::string old = "old text\n";
    const std::vector<TCase> cases = {
        {"a read-only folder", "ro/doc",
         [&](TTempFolder& f) { std::filesystem::permissions(f.Path("ro"), std::filesystem::perms(0555)); },
         std::strerror(EACCES), true},
        {"a read-only file in a writable folder", "rw/doc",
         [&](TTempFolder& f) {
             // Anyone may create and rename files in this folder, so a rename alone would succeed.
             // The refusal has to come from the 0444 mode of the document itself.
             std::filesystem::permissions(f.Path("rw"), std::filesystem::perms(0777));
             std::filesystem::permissions(f.Path("rw/doc"), std::filesystem::perms(0444));
         },
         std::strerror(EACCES), true},
        {"a missing folder", "none/doc", nullptr, std::strerror(ENOENT)},
        {"a folder's name", "rw", nullptr, std::strerror(EISDIR)},
        {"a pipe", "rw/pipe", [&](TTempFolder& f) { ASSERT_EQ(::mkfifo(f.Path("rw/pipe").c_str(), 0644), 0); },
         "Not a regular file"},
        {"a loop of links", "rw/a",
         [&](TTempFolder& f) {
             // The two links name each other, so following either one never reaches a file and the
             // system answers ELOOP.
             std::filesystem::create_symlink("b", f.Path("rw/a"));
             std::filesystem::create_symlink("a", f.Path("rw/b"));
         },
         std::strerror(ELOOP)},
        {"a full disk", "rw/doc", nullptr, std::strerror(EFBIG), false, 300000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFolder folder;
        for (const char* sub : {"ro", "rw"}) {
            std::filesystem::create_directory(folder.Path(sub));
            folder.Write(std::string(sub) + "/doc", old);
        }
        if (c.prepare) c.prepare(folder);
        // Listed after prepare has run, because the pipe and the links it makes belong to the
        // state that must be kept.
        const std::vector<std::string> roBefore = folder.Names("ro"), rwBefore = folder.Names("rw");
        try {
            // Optional, so that it is built just for the cases that need it and yet lives until
            // the end of the try block. The limit below ends there too, so neither is in force
            // during the checks that follow.
            std::optional<TUnprivileged> unprivileged;
            if (c.unprivileged) unprivileged.emplace();
            // Stands in for a full disk: 300000 bytes exceed 100000, and the write fails with
            // EFBIG.
            const TFileSizeLimit limit(100000);
            Replace(folder.Path(c.name), std::string(c.size, 'n'));
            ADD_FAILURE() << "replaced";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), SaveError(folder.Path(c.name), c.reason));
        }
        EXPECT_EQ(folder.Read("ro/doc"), old);
        EXPECT_EQ(folder.Read("rw/doc"), old);
        EXPECT_EQ(folder.Names("ro"), roBefore);
        EXPECT_EQ(folder.Names("rw"), rwBefore);
    }
}

TEST(ReplacingFile, AnUncommittedFileLeavesTheOldOne) {
    TTempFolder folder;
    folder.Write("doc", "old");
    {
        // Leaving the block without Commit must discard the three bytes and also remove the copy
        // they went to, as the listing below shows.
        TReplacingFile file(folder.Path("doc"));
        file.WriteBuffer("new", 3);
    }
    EXPECT_EQ(folder.Read("doc"), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc"});
}

TEST(ReplacingFile, PermissionsAndOwnerAreKept) {
    TTempFolder folder;
    for (const mode_t mode : {mode_t{0640}, mode_t{0754}, mode_t{0600}}) {
        folder.Write("doc", "old");
        // The mode is set with chmod because the umask does not affect it, unlike the mode given
        // when a file is created.
        ASSERT_EQ(::chmod(folder.Path("doc").c_str(), mode), 0);
        Replace(folder.Path("doc"), "text");
        EXPECT_EQ(ModeOf(folder.Path("doc")), mode);
        EXPECT_EQ(folder.Read("doc"), "text");
    }
    // A new file gets the mode asked for, by default 0666, less the umask.
    const mode_t mask = ::umask(027);
    // The umask belongs to the whole process, so nothing up to the line that restores it may
    // return early.
    Replace(folder.Path("new"), "text");
    {
        TReplacingFile file(folder.Path("private"), 0600);
        // Committing with nothing written still makes the file, here an empty one.
        file.Commit();
    }
    ::umask(mask);
    // 0666 less 027 is 0640. 0600 has none of the bits in 027 and stays as it is.
    EXPECT_EQ(ModeOf(folder.Path("new")), 0640u);
    EXPECT_EQ(ModeOf(folder.Path("private")), 0600u);

    if (::geteuid() != 0) {
        // A plain return keeps the result of the checks above; GTEST_SKIP would report the whole
        // test as skipped.
        std::cout << "[  SKIPPED ] another owner: only a privileged process can give a file to one\n";
        return;
    }
    // The replacement runs as root, so a new file would belong to root unless the old owner and
    // group were carried over to it.
    ASSERT_EQ(::chown(folder.Path("doc").c_str(), TUnprivileged::kNobody, TUnprivileged::kNobody), 0);
    Replace(folder.Path("doc"), "text");
    EXPECT_EQ(StatOf(folder.Path("doc")).st_uid, TUnprivileged::kNobody);
    EXPECT_EQ(StatOf(folder.Path("doc")).st_gid, TUnprivileged::kNobody);
}

TEST(ReplacingFile, ThroughALinkItsTargetIsReplaced) {
    TTempFolder folder;
    std::filesystem::create_directories(folder.Path("real"));
    std::filesystem::create_directories(folder.Path("made"));
    folder.Write("real/doc", "old");
    ASSERT_EQ(::chmod(folder.Path("real/doc").c_str(), 0640), 0);
    // A relative target counts from the folder that holds the link, not from the working folder.
    // The dangling link below has an absolute target instead.
    std::filesystem::create_symlink("real/doc", folder.Path("link"));
    std::filesystem::create_symlink("link", folder.Path("link2"));
    std::filesystem::create_symlink(folder.Path("made/new"), folder.Path("dangling"));

    // Follows two links, link2 to link to real/doc. Renaming over the name as given would turn
    // link2 into a plain file and leave real/doc with the old text.
    Replace(folder.Path("link2"), "text");
    EXPECT_EQ(std::filesystem::read_symlink(folder.Path("link2")), "link");
    EXPECT_EQ(std::filesystem::read_symlink(folder.Path("link")), "real/doc");
    EXPECT_EQ(folder.Read("real/doc"), "text");
    EXPECT_EQ(ModeOf(folder.Path("real/doc")), 0640u);
    // The new text may need a temporary file beside the target, and none may remain there.
    EXPECT_EQ(folder.Names("real"), std::vector<std::string>{"doc"});

    // A link to a file not made yet makes it.
    Replace(folder.Path("dangling"), "text");
    EXPECT_EQ(std::filesystem::read_symlink(folder.Path("dangling")), folder.Path("made/new"));
    EXPECT_EQ(folder.Read("made/new"), "text");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling", "link", "link2", "made", "real"}));

    // A name without a folder is in the working folder.
    const std::filesystem::path working = std::filesystem::current_path();
    // The working folder is shared by the whole process. EXPECT_NO_THROW catches an exception from
    // Replace, so the line that changes it back is still reached.
    std::filesystem::current_path(folder.Path("real"));
    EXPECT_NO_THROW(Replace("doc", "here"));
    std::filesystem::current_path(working);
    EXPECT_EQ(folder.Read("real/doc"), "here");
    EXPECT_EQ(folder.Names("real"), std::vector<std::string>{"doc"});
}

TEST(ReplacingFile, AFileWithOtherNamesIsWrittenInPlace) {
    TTempFolder folder;
    folder.Write("doc", "old\n");
    // A second hard link to the same inode. Renaming a new file over "doc" would part the two
    // names and leave the old text under "other name", which is why such a file has to be written
    // in place.
    ASSERT_EQ(::link(folder.Path("doc").c_str(), folder.Path("other name").c_str()), 0);
    const ino_t inode = StatOf(folder.Path("doc")).st_ino;
    {
        TReplacingFile file(folder.Path("doc"));
        EXPECT_TRUE(file.InPlace());
        file.WriteBuffer("new old\n", 8);
        file.Commit();
    }
    EXPECT_EQ(folder.Read("other name"), "new old\n");
    // The same inode shows that the file itself was rewritten and not swapped for another.
    EXPECT_EQ(StatOf(folder.Path("doc")).st_ino, inode);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc", "other name"}));

    // A write that fails in place puts the old text back from the backup, which then goes.
    {
        const TFileSizeLimit limit(100000);
        // The backup of the 8-byte old text fits the limit, so it is the write of the 300000 new
        // bytes that fails, after the file has been opened to change.
        EXPECT_THROW(Replace(folder.Path("doc"), std::string(300000, 'x')), EWriteError);
    }
    EXPECT_EQ(folder.Read("doc"), "new old\n");
    EXPECT_EQ(StatOf(folder.Path("doc")).st_ino, inode);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc", "other name"}));

    // A backup that cannot be written whole stops before the file is touched.
    const std::string large(300000, 'y');
    // Written before the limit is set, since it would not fit under it.
    folder.Write("doc", large);
    {
        const TFileSizeLimit limit(100000);
        // Now the sizes are the other way round: the one new byte would fit, but the backup of
        // 300000 old bytes does not.
        EXPECT_THROW(Replace(folder.Path("doc"), "z"), EWriteError);
    }
    EXPECT_EQ(folder.Read("doc"), large);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc", "other name"}));
}

// Root makes the document and an unprivileged user replaces it. In a sticky folder that user may
// not rename over a file of root's; in the other folder a rename would work but change the owner.
TEST(ReplacingFile, AnotherUsersFileKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the file to someone else";
    // In a shared folder with the sticky bit (as the temporary folder is) and in one that
    // anyone may write.
    for (const mode_t folderMode : {mode_t{01777}, mode_t{0777}}) {
        SCOPED_TRACE(folderMode);
        TTempFolder folder;
        std::filesystem::create_directory(folder.Path("shared"));
        // chmod gives the exact mode, including the sticky bit, whatever the umask took away when
        // the folder was made.
        ASSERT_EQ(::chmod(folder.Path("shared").c_str(), folderMode), 0);
        folder.Write("shared/doc", "old\n");
        ASSERT_EQ(::chmod(folder.Path("shared/doc").c_str(), 0666), 0);
        {
            const TUnprivileged nobody;
            EXPECT_NO_THROW(Replace(folder.Path("shared/doc"), "nobody's old\n"));
        }
        EXPECT_EQ(folder.Read("shared/doc"), "nobody's old\n");
        const struct stat st = StatOf(folder.Path("shared/doc"));
        // An unprivileged process cannot give a file to root, so owner 0 shows that the old file
        // was written to and not swapped for a new one.
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
        EXPECT_EQ(folder.Names("shared"), std::vector<std::string>{"doc"});
    }
}

TEST(ReplacingFile, AccessListsAndAttributesComeAlong) {
    TTempFolder folder;
    folder.Write("doc", "old\n");
    // With an access list present, the group bits of the file mode show the mask, here rw-, and
    // not the g::r-- entry. A lost list would therefore also show up in the mode compared below.
    const std::string acl = "u:65534:rw-,g::r--,m::rw-";
    if (!test::Shell("setfacl -m " + acl + " '" + folder.Path("doc") + "'"))
        GTEST_SKIP() << "setfacl is missing or the file system has no access-control lists";
    ASSERT_EQ(::setxattr(folder.Path("doc").c_str(), "user.kesto.note", "kept", 4, 0), 0) << std::strerror(errno);
    const std::optional<std::string> before = test::Shell("getfacl --omit-header '" + folder.Path("doc") + "'");
    ASSERT_TRUE(before);
    const mode_t mode = StatOf(folder.Path("doc")).st_mode;
    // The order matters: the link made in the second pass stays, and with it the file can no
    // longer be replaced by renaming.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place" : "written beside and renamed");
        if (linked) {
            ASSERT_EQ(::link(folder.Path("doc").c_str(), folder.Path("link").c_str()), 0);
        }
        // Read anew in each pass, because the first pass leaves the name with another inode.
        const ino_t inode = StatOf(folder.Path("doc")).st_ino;
        Replace(folder.Path("doc"), "new\n");
        EXPECT_EQ(StatOf(folder.Path("doc")).st_ino == inode, linked);  // the attributes were copied, not kept in place
        EXPECT_EQ(test::Shell("getfacl --omit-header '" + folder.Path("doc") + "'"), before);
        EXPECT_EQ(StatOf(folder.Path("doc")).st_mode, mode);
        // The stored value is 4 bytes without a terminator. The zeroed buffer supplies it for the
        // string comparison.
        char value[16] = {};
        EXPECT_EQ(::getxattr(folder.Path("doc").c_str(), "user.kesto.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

TEST(ReplacingFile, CopiesThatNoProcessHoldsAreStale) {
    TTempFolder folder;
    folder.Write("doc", "old\n");
    // The replacement waits in pause with its text written but not committed, so its destructor
    // never runs to clean up. The system drops a dead process's locks, which leaves a new file
    // that nobody holds.
    const std::string killed = test::KilledHalfway(folder, [&] {
        TReplacingFile file(folder.Path("doc"));
        file.WriteBuffer("new", 3);
        ::pause();
    });
    EXPECT_TRUE(killed.starts_with(".doc.kestoed-save-")) << "the killed replacement left its new file: " << killed;

    // One that a running save holds, a backup of an in-place save, and others' files.
    const std::string held = ".doc.kestoed-save-HELDHELD", backup = ".doc.kestoed-backup-ABCDEFGH";
    // Near misses that must stay: the first has five characters after the prefix where the copies
    // above have eight, the second belongs to a document named "other".
    const std::string short_ = ".doc.kestoed-save-short", others = ".other.kestoed-save-ABCDEFGH";
    for (const std::string& name : {held, backup, short_, others}) folder.Write(name, "x");
    const int holder = ::open(folder.Path(held).c_str(), O_RDONLY);
    // A flock lock belongs to the open file description, so it also shuts out another open of the
    // same file within this process.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    // This call just reports. The next one deletes the stale new files and returns the backups,
    // which it leaves in the folder.
    const TReplacingFile::TStaleCopies stale = TReplacingFile::StaleCopies(folder.Path("doc"));
    EXPECT_EQ(stale.NewFiles, std::vector<std::string>{folder.Path(killed)});
    EXPECT_EQ(stale.Backups, std::vector<std::string>{folder.Path(backup)});
    EXPECT_EQ(TReplacingFile::RemoveStaleNewFiles(folder.Path("doc")), std::vector<std::string>{folder.Path(backup)});
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{backup, held, short_, others, "doc"}));
    // Let go, it goes with the next replacement.
    ::close(holder);
    // Closing the descriptor released the lock, so this save clears away the held copy along with
    // its own work. The backup still stays.
    Replace(folder.Path("doc"), "new\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{backup, short_, others, "doc"}));
}

TEST(ReplacingFile, WhatWasWrittenIsKnownByItsIdentity) {
    TTempFolder folder;
    // A missing file is reported by size -1 and not by an exception, which keeps it apart from an
    // empty file of size 0.
    EXPECT_EQ(IdentifyFile(folder.Path("missing")).Size, -1);
    folder.Write("doc", "old\n");
    ASSERT_EQ(::link(folder.Path("doc").c_str(), folder.Path("link").c_str()), 0);
    // Beside and renamed, in place; in order, and with a part written over again.
    for (const std::string name : {"new", "doc"}) {
        SCOPED_TRACE(name);
        const TFileIdentity inOrder = Replace(folder.Path(name), std::string(100000, 'a') + "end");
        EXPECT_EQ(inOrder, IdentifyFile(folder.Path(name)));
        TReplacingFile file(folder.Path(name));
        // Writing yy at position 2 turns xxxxxx into xxyyxx. A checksum summed up in writing order
        // would cover xxxxxxyy, so the identity has to follow the final contents.
        file.WriteBuffer("xxxxxx", 6);
        file.SetPosition(2);
        file.WriteBuffer("yy", 2);
        file.Commit();
        EXPECT_EQ(folder.Read(name), "xxyyxx");
        EXPECT_EQ(file.Written(), IdentifyFile(folder.Path(name)));
        EXPECT_NE(file.Written().Checksum, inOrder.Checksum);
    }
}

TEST(ReplacingFile, ChecksumsDoNotDependOnThePieces) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 31 + 7);
    TChecksum whole;
    whole.Add(bytes.data(), bytes.size());
    // Pieces of 1 and 8 divide the 1000 bytes evenly, while 3 and 13 leave a last piece of 1 and
    // 12 bytes. Odd sizes also put the boundaries at changing offsets.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{13}}) {
        TChecksum pieces;
        for (std::size_t at = 0; at < bytes.size(); at += piece) pieces.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(pieces.Value(), whole.Value()) << piece;
    }
    TChecksum other;
    other.Add(bytes.data(), bytes.size() - 1);
    EXPECT_NE(other.Value(), whole.Value());
}

// The stream the writers see: the same as any other, whichever way the file is written.
TEST(ReplacingFile, IsAStreamLikeAnyOther) {
    TTempFolder folder;
    // The old text is longer than the 8 bytes left at the end, so the in-place save must also
    // shorten the file or the old tail would remain.
    folder.Write("doc", "old text that is longer than what is written");
    ASSERT_EQ(::link(folder.Path("doc").c_str(), folder.Path("link").c_str()), 0);
    for (const std::string name : {"new", "doc"}) {
        SCOPED_TRACE(name);
        TReplacingFile s(folder.Path(name));
        EXPECT_EQ(s.InPlace(), name == "doc");
        test::ExerciseStream(s);
        s.Commit();
        // The length is given because the text contains zero bytes, at which the string would
        // otherwise end.
        EXPECT_EQ(folder.Read(name), std::string("012\0\0x\0\0", 8));
    }
}

}  // namespace
}  // namespace kesto
