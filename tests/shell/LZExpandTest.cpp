// LZCopy: compressed files made by mscompress expand byte for byte, any other file is copied
// unchanged, damaged data is an error.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <shell/LZExpand.h>

#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

using namespace testing_support;

namespace {
// The descriptors are opened here because LZCopy works on handles, not paths; its result comes
// back unchanged, the byte count or a negative error. O_TRUNC empties the target, so a test can
// reuse one target name without bytes left from an earlier copy.
int64_t Copy(const std::string& source, const std::string& target) {
    int in = ::open(source.c_str(), O_RDWR);
    int out = ::open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    int64_t result = shell::LZCopy(in, out);
    ::close(in);
    ::close(out);
    return result;
}

// The seed is fixed, so each run gets the same bytes. Each hundred bytes hold 50 random values
// from 0 to 3, then 50 that count up with the index modulo 256: index 299 gives 43.
std::vector<uint8_t> Compressible(size_t size) {
    std::mt19937 random(7);
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = i % 100 < 50 ? static_cast<uint8_t>(random() % 4) : static_cast<uint8_t>(i);
    return data;
}

// mscompress writes NAME_ beside NAME.
std::string Compress(const TempDir& dir, const std::string& name,
                     const std::vector<uint8_t>& data) {
    WriteFileBytes(dir / name, data);
    // The bare name with dir as working directory puts the output beside the input. EXPECT rather
    // than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(RunToEnd({"mscompress", name}, dir.Path()).status, 0);
    return dir / (name + "_");
}
} // namespace

TEST(LZCopy, ExpandsCompressedFilesAndCopiesOthersUnchanged) {
    TempDir dir;
    // mscompress itself gets files under 16 bytes wrong, so the compressed ones are longer.
    std::string text = "Zelvane: a line of text to compress, and again: a line of text.\n";
    std::vector<uint8_t> compressible[] = {{text.begin(), text.end()}, Compressible(300000)};
    for (const std::vector<uint8_t>& data : compressible) {
        std::string compressed = Compress(dir, "data" + std::to_string(data.size()), data);
        std::vector<uint8_t> bytes = ReadFileBytes(compressed);
        ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SZDD");
        EXPECT_EQ(Copy(compressed, dir / "expanded"), static_cast<int64_t>(data.size()));
        EXPECT_EQ(ReadFileBytes(dir / "expanded"), data);
    }
    // Nothing at all, less than the four letters, a file of nine bytes that begins with SZDD but
    // still has to be copied as it is, and a longer one.
    std::vector<uint8_t> plain[] = {{},
                                    {'S', 'Z', 'D'},
                                    {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x34, 'A'},
                                    Compressible(70000)};
    for (const std::vector<uint8_t>& data : plain) {
        SCOPED_TRACE(data.size());
        WriteFileBytes(dir / "plain", data);
        EXPECT_EQ(Copy(dir / "plain", dir / "copied"), static_cast<int64_t>(data.size()));
        EXPECT_EQ(ReadFileBytes(dir / "copied"), data);
    }
}

TEST(LZCopy, DamagedDataAndBadHandlesAreErrors) {
    TempDir dir;
    std::vector<uint8_t> compressed = ReadFileBytes(Compress(dir, "data", Compressible(100000)));
    // The first half keeps the signature, so the file is still taken as compressed and then runs
    // out of data.
    compressed.resize(compressed.size() / 2);
    WriteFileBytes(dir / "truncated", compressed);
    EXPECT_LT(Copy(dir / "truncated", dir / "out"), 0);
    EXPECT_EQ(shell::LZCopy(-1, 1), shell::LZERROR_BADINHANDLE);
    EXPECT_EQ(shell::LZCopy(0, -1), shell::LZERROR_BADOUTHANDLE);
    // A full disk: the target cannot take the data.
    int in = ::open((dir / "data_").c_str(), O_RDONLY);
    int full = ::open("/dev/full", O_WRONLY);
    // With a handle of -1 the next call would report a bad target instead of the failed write.
    ASSERT_GE(full, 0);
    EXPECT_EQ(shell::LZCopy(in, full), shell::LZERROR_WRITE);
    ::close(in);
    ::close(full);
}
