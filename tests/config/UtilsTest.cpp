#include <capture/Utils.h>

#include <vcl/SysUtils.h>

#include <gtest/gtest.h>

#include <climits>

TEST(Blanks, TrimAndRemove) {
    struct Case {
        std::string in, trimmed, removed;
    };
    const Case cases[] = {
        {"  a b  ", "a b", "ab"},
        {"   ", "", ""},
        {"", "", ""},
        {"\ta ", "\ta", "\ta"},
        {" 12 3 .BMP ", "12 3 .BMP", "123.BMP"},
        {"x", "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSpaces(c.in), c.trimmed) << "'" << c.in << "'";
        EXPECT_EQ(RemoveSpaces(c.in), c.removed) << "'" << c.in << "'";
    }
    EXPECT_EQ(TrimLeftSpaces("  a  "), "a  ");
    EXPECT_EQ(TrimRightSpaces("  a  "), "  a");
}

TEST(Blanks, ResultsAreCutTo255Characters) {
    const std::string longText = " " + std::string(300, 'x') + " ";
    EXPECT_EQ(TrimSpaces(longText), std::string(255, 'x'));
    EXPECT_EQ(RemoveSpaces(longText), std::string(255, 'x'));
}

TEST(BitIsSet, TakesBitModulo32) {
    const int32_t alt = 1 << 29;
    EXPECT_TRUE(BitIsSet(alt, 29));
    EXPECT_FALSE(BitIsSet(alt, 28));
    EXPECT_TRUE(BitIsSet(alt, 61));
    EXPECT_TRUE(BitIsSet(INT32_MIN, 31));
    EXPECT_TRUE(BitIsSet(-1, 0));
    EXPECT_FALSE(BitIsSet(0, 255));
}

TEST(IsInteger, AcceptsExactlyTheIntegerSyntax) {
    struct Case {
        const char* text;
        bool valid;
        int32_t value;
    };
    const Case cases[] = {
        {"00000012", true, 12},
        {" 12", true, 12},
        {"+7", true, 7},
        {"-0", true, 0},
        {"$1F", true, 31},
        {"$1f", true, 31},
        {"-$10", true, -16},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"-$80000000", true, INT32_MIN},
        {"12 ", false, 0},
        {"12a", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"$", false, 0},
        {"- 5", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"$123456789", false, 0},
        {"$G", false, 0},
        {"\t12", false, 0},
        {"1-2", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 4711;
        EXPECT_EQ(IsInteger(c.text), c.valid) << "'" << c.text << "'";
        EXPECT_EQ(ParseInteger(c.text, value), c.valid) << "'" << c.text << "'";
        EXPECT_EQ(value, c.valid ? c.value : 4711) << "'" << c.text << "'";
    }
}

TEST(NameWithoutExt, CutsDirectoryAndFourCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/user/DAXO/scrn-pix/00000012.BMP", "00000012"},
        {"00000012.jpg", "00000012"},
        {"A.BMP", "A"},
        {".BMP", ""},
        {"BMP", ""},
        {"", ""},
        {"/dir.ext/", ""},
        {"dir/name.tar.gz", "name.ta"},
        {"a\\b.BMP", "a\\b"}, // not a separator here
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(NameWithoutExt(path), name) << path;
    EXPECT_EQ(NameWithoutExt(std::string(300, 'n') + ".BMP"), std::string(255, 'n'));
}

TEST(FormatThousands, GroupsInThrees) {
    const std::pair<int32_t, std::string> cases[] = {
        {1234567, "1,234,567"},
        {999, "999"},
        {-1000, "-1,000"},
        {0, "0"},
        {1000, "1,000"},
        {-999, "-999"},
        {100000, "100,000"},
        {INT32_MIN, "-2,147,483,648"},
        {INT32_MAX, "2,147,483,647"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatThousands(value, ","), text) << value;
    EXPECT_EQ(FormatThousands(1234567, "."), "1.234.567");
    EXPECT_EQ(FormatThousands(1234567, "\xA0"), "1\xA0"
                                                "234\xA0"
                                                "567");
}

TEST(FormatThousands, LocaleWithoutSeparatorUsesComma) {
    // The tests run in C.UTF-8, which has no thousands separator.
    EXPECT_EQ(vcl::ThousandSeparator(), ",");
    EXPECT_EQ(FormatThousands(-1234), "-1,234");
}

TEST(FitInBox, PreviewBoxTable) {
    struct Case {
        int32_t w, h, newW, newH;
    };
    const Case cases[] = {
        {1024, 768, 126, 94},
        {800, 600, 125, 94},
        {640, 480, 126, 94},
        {300, 200, 125, 83},
        {126, 500, 31, 126},
        {127, 126, 126, 125},
        {126, 126, 126, 126},
        {100, 100, 100, 100},
        {0, 0, 0, 0},
        {1, 1, 1, 1},
        // Sides beyond 16 bits.
        {40960, 30720, 126, 94},
        {100000, 50000, 126, 63},
        {1, 70000, 0, 125},
    };
    for (const auto& c : cases) {
        int32_t newW = -1, newH = -1;
        FitInBox(c.w, c.h, 126, 126, newW, newH);
        EXPECT_EQ(newW, c.newW) << c.w << " x " << c.h;
        EXPECT_EQ(newH, c.newH) << c.w << " x " << c.h;
    }
}

TEST(FitInBox, ZeroSideStaysZero) {
    int32_t newW = -1, newH = -1;
    FitInBox(0, 500, 126, 126, newW, newH);
    EXPECT_EQ(newW, 0);
    EXPECT_EQ(newH, 126);
    FitInBox(500, 0, 126, 126, newW, newH);
    EXPECT_EQ(newW, 126);
    EXPECT_EQ(newH, 0);
    FitInBox(0, 0, -5, -5, newW, newH);
    EXPECT_EQ(newW, 0);
    EXPECT_EQ(newH, 0);
}
