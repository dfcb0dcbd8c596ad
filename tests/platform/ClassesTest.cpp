// Streams, the replacing file, text conversion and file name rules.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <vcl/Classes.h>
#include <vcl/FileCtrl.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Directory.h>
#include <win/Exec.h>
#include <win/FileNames.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

using namespace vcl;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Tests the platform layer against real files, mostly in a temporary directory made for each test:
// replacing streams, text conversion, name lookup, listings, command lines and starting programs.
// The checks look at what is left on disk and at errno as well as at return values, since callers
// depend on both. Some tests change state of the whole process, such as the file size limit or the
// current directory, and put it back before they end.
TEST(ReplacingFileStream, TargetChangesOnlyOnCommit) {
    TempDir dir;
    std::string target = dir / "data.bin";
    WriteFileBytes(target, {1, 2, 3});
    {
        TReplacingFileStream s(target);
        s.WriteBuffer("abcd", 4);
        EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    } // dropped without Commit
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    {
        TReplacingFileStream s(target);
        s.WriteBuffer("abcd", 4);
        s.Commit();
    }
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    // One entry: neither the dropped stream nor the committed one has left its temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ReplacingFileStream, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    std::string target = dir / "data.bin";
    WriteFileBytes(target, {7});
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 1024;
    // Passing the limit raises SIGXFSZ, which ends the process by default. Once it is ignored, the
    // write fails with an error instead, and the stream can turn that into EWriteError.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    {
        TReplacingFileStream s(target);
        // 4096 bytes against a limit of 1024: part of the data may reach the disk before the
        // failure, so a partly written file has to be discarded.
        std::vector<char> big(4096, 'x');
        EXPECT_THROW(s.WriteBuffer(big.data(), big.size()), EWriteError);
    }
    // The limit holds for the whole process, so it is put back before any other test writes a
    // file.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{7}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(FileStream, OpenAndCreateErrorsCarryTheirTexts) {
    try {
        TFileStream s("/nonexistent/x", fmOpenRead);
        // Reached only if the constructor did not throw; without it a stream that opened would
        // pass unnoticed.
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file /nonexistent/x");
    }
    try {
        TFileStream s("/nonexistent/x", fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file /nonexistent/x");
    }
}

TEST(Text, Windows1252RoundTripsThroughUnicode) {
    std::string all;
    // Zero is left out, so the character for code c stands at index c - 1, here and in the checks
    // below.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    QString u = FromAnsi(all);
    EXPECT_EQ(u[0x80 - 1], QChar(0x20AC)); // the euro sign
    std::string back = ToAnsi(u);
    for (int c = 1; c < 256; ++c) {
        // Windows-1252 assigns no character to these five codes, so the round trip promises
        // nothing for them.
        bool undefined = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        if (!undefined) {
            EXPECT_EQ(static_cast<unsigned char>(back[c - 1]), c) << c;
        }
    }
    // One character outside the code page becomes one question mark, although it takes three bytes
    // in UTF-8.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\xe6\x97\xa5")), "?");
    // The last letter shows why a fixed offset won't do: 0xE9 becomes 0xC9, which is 0x20 less,
    // but the capital of 0xFF is 0x9F in this code page.
    EXPECT_EQ(UpperCase("abc\xe9\xff"), "ABC\xc9\x9f");
}

TEST(FileNames, LookupIgnoresCaseButPrefersTheExactName) {
    TempDir dir;
    WriteFileBytes(dir / "DAXOSPRT.DLL", {});
    // Only the upper-case file exists yet, so the lookup returns the name as it is on disk, not as
    // it was asked for.
    EXPECT_EQ(win::FindInDirectory(dir.Path(), "daxosprt.dll"), dir / "DAXOSPRT.DLL");
    WriteFileBytes(dir / "daxosprt.dll", {});
    EXPECT_EQ(win::FindInDirectory(dir.Path(), "daxosprt.dll"), dir / "daxosprt.dll");
    EXPECT_FALSE(win::FindInDirectory(dir.Path(), "other.dll"));
    // A name with a path in it finds nothing, so the lookup can't leave the directory it was
    // given.
    EXPECT_FALSE(win::FindInDirectory(dir.Path(), "../etc/passwd"));
}

TEST(Directory, ListsNamesAsTheirBytesWithTypesAndWhereLinksLead) {
    TempDir dir;
    const std::string latin1 = "caf\xe9.bmp"; // no UTF-8: the name's bytes as they are
    WriteFileBytes(dir / latin1, {});
    std::filesystem::create_directory(dir / "sub");
    // The link targets are relative, so they are resolved from the directory that holds the links,
    // not from the current one.
    std::filesystem::create_symlink(latin1, dir / "to-file");
    std::filesystem::create_symlink("sub", dir / "to-dir");
    std::filesystem::create_symlink("gone", dir / "dangling");

    std::optional<win::TDirectoryEntries> entries = win::ListDirectory(dir.Path());
    ASSERT_TRUE(entries);
    using win::TEntryType;
    const struct {
        std::string name;
        // The first type is that of the entry itself, the second that of what it leads to. They
        // differ only for links, and a link to nothing leads to Missing.
        TEntryType entry, target;
    } expected[] = {
        {latin1, TEntryType::File, TEntryType::File},
        {"sub", TEntryType::Directory, TEntryType::Directory},
        {"to-file", TEntryType::Link, TEntryType::File},
        {"to-dir", TEntryType::Link, TEntryType::Directory},
        {"dangling", TEntryType::Link, TEntryType::Missing},
    };
    ASSERT_EQ(entries->size(), std::size(expected)) << "never \".\" or \"..\"";
    for (const auto& c : expected) {
        // Entries are looked up by name because a directory listing has no fixed order.
        auto it = std::find_if(entries->begin(), entries->end(),
                               [&](const win::TDirectoryEntry& e) { return e.Name == c.name; });
        ASSERT_NE(it, entries->end()) << c.name;
        // Some file systems tell no type in the listing; then a look at the entry tells it.
        if (it->Type != TEntryType::Unknown) {
            EXPECT_EQ(it->Type, c.entry) << c.name;
        }
        EXPECT_EQ(win::EntryTypeOf(dir / c.name), c.entry) << c.name;
        EXPECT_EQ(win::TargetTypeOf(dir.Path(), *it), c.target) << c.name;
        EXPECT_EQ(win::TargetTypeOf(dir / c.name), c.target) << c.name;
    }

    // Through a descriptor, as often as asked: the descriptor stays open and unmoved.
    int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(win::ListDirectoryAt(fd).size(), std::size(expected)) << time;
    ::close(fd);

    errno = 0;
    EXPECT_FALSE(win::ListDirectory(dir / "missing"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(win::ListDirectory(dir / latin1));
    // errno still holds ENOENT from the call before, so ENOTDIR here must come from this one.
    EXPECT_EQ(errno, ENOTDIR);
    std::filesystem::create_directory(dir / "empty");
    ASSERT_TRUE(win::ListDirectory(dir / "empty"));
    // An empty directory gives a list without entries, while a failure gives no list at all;
    // callers have to tell the two apart.
    EXPECT_TRUE(win::ListDirectory(dir / "empty")->empty());
}

TEST(ForceDirectories, MakesEveryMissingLevelAndTellsWhyNot) {
    TempDir dir;
    EXPECT_TRUE(ForceDirectories(dir / "a/b/c"));
    EXPECT_TRUE(DirectoryExists(dir / "a/b/c"));
    EXPECT_TRUE(ForceDirectories(dir / "a/b/c/")) << "an existing one is no failure";
    WriteFileBytes(dir / "file", {'x'});
    const struct {
        std::string path;
        // A plain file in the last place is refused with EEXIST, one in the middle of the path
        // with ENOTDIR. Neither may be replaced by a directory, as the read at the end shows.
        int error;
    } refused[] = {{"file", EEXIST}, {"file/sub", ENOTDIR}};
    for (const auto& c : refused) {
        errno = 0;
        EXPECT_FALSE(ForceDirectories(dir / c.path)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_EQ(ReadFileBytes(dir / "file"), std::vector<uint8_t>{'x'});
}

TEST(CreateFileIfMissing, NeverEmptiesAFileThatIsThere) {
    TempDir dir;
    EXPECT_TRUE(CreateFileIfMissing(dir / "notes.txt"));
    EXPECT_TRUE(ReadFileBytes(dir / "notes.txt").empty());
    WriteFileBytes(dir / "notes.txt", {'n'});
    EXPECT_TRUE(CreateFileIfMissing(dir / "notes.txt"));
    EXPECT_EQ(ReadFileBytes(dir / "notes.txt"), std::vector<uint8_t>{'n'});
    // Only the file is created, not the directories above it.
    EXPECT_FALSE(CreateFileIfMissing(dir / "missing/notes.txt"));
}

TEST(FileNames, CommandLinesSplitWithQuotes) {
    struct Case {
        const char* line;
        // A backslash is special only before a double quote. Two of them there make one backslash
        // and leave the quote to close the word; three make a backslash and a literal quote.
        // Elsewhere they stay as written, so a\\b keeps both.
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog   a  ", {"prog", "a"}},
        {"\"my prog\" \"a b\" c", {"my prog", "a b", "c"}},
        {"prog \"\"", {"prog", ""}},
        {"prog a;rm\\\"x", {"prog", "a;rm\"x"}},
        {"", {}},
        {"prog C:\\TOOLS\\ a\\\\b", {"prog", "C:\\TOOLS\\", "a\\\\b"}},
        {"prog \"my dir\\\\\" next", {"prog", "my dir\\", "next"}},
        {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::SplitCommandLine(c.line), c.args) << c.line;
    // What QuoteArgument makes comes back whole, a last backslash included.
    for (const char* arg : {"/odd dir\\", "\\\\server\\share\\", "say \"hi\\\"", "", "plain"})
        EXPECT_EQ(win::SplitCommandLine("prog " + win::QuoteArgument(arg)),
                  (std::vector<std::string>{"prog", arg}))
            << arg;
}

TEST(Exec, ProgramsRunWithoutAShell) {
    TempDir dir;
    std::string marker = dir / "ran";
    // The quote-led words name files too: they are made in the temporary directory.
    const std::string saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    // A shell would run the second command; we pass it as one literal argument.
    unsigned r = win::WinExec("touch \"" + marker + "\" ';touch " + marker + "2'", 1);
    // As in Windows, a result below 32 is an error. The program runs on by itself after the call,
    // so its files are waited for.
    EXPECT_GE(r, 32u);
    EXPECT_TRUE(
        testing_support::WaitUntil([&] { return FileExists(marker); }, std::chrono::seconds(5)));
    // The quoted word stays one word: a file of its name, the second command never run.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return FileExists(dir / "';touch"); },
                                           std::chrono::seconds(5)));
    EXPECT_FALSE(FileExists(marker + "2"));
    EXPECT_LT(win::WinExec("no-such-program-anywhere", 1), 32u);
    EXPECT_LT(win::WinExec("", 1), 32u);
    // The current directory belongs to the whole process, so it is put back before the temporary
    // one goes away.
    EXPECT_TRUE(SetCurrentDir(saved));
}

TEST(FileMask, MatchesEachPatternWithoutRegardToCase) {
    struct Case {
        const char* name;
        // A pattern has to cover the whole name, so a.bmp.txt fails. The star needs something to
        // stand for: .bmp alone is no match.
        bool match;
    } cases[] = {{"00000001.bmp", true}, {"00000001.BMP", true}, {"a.Jpg", true},
                 {"a.jpeg", false},      {"bmp", false},         {".bmp", false},
                 {"a.bmp.txt", false}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, "*.bmp;*.jpg"), c.match) << c.name;
}
