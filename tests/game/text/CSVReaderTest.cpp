// Reading tables: how lines and cells split, what each cell becomes, and where tables are found.
#include "game/text/CSVReader.h"

#include "tests/game/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace game {
namespace {

using engine::LogLevel;
using test::LogCapture;
using test::ScopedEnv;
using test::TempAssets;

// Pins down the table reader from raw text to typed cells: text splits into lines, lines into
// fields, and each field becomes an int, a float or a string under its header's name. Many tests
// parse literal text and look cells up with Cell or TextOf, which both keep a missing key apart
// from an empty cell. The fast splitters are also compared with regular expressions that define
// the same split. The last tests go through Read, with a temporary assets folder set up
// beforehand.
const CSVValue* Cell(const CSVRow& row, std::string_view key) {
    const auto it = row.find(key);
    // The pointer leads into the row, so it is good only while the table lives.
    return it == row.end() ? nullptr : &it->second;
}

// The marker makes a missing key fail as a readable mismatch, where an empty cell would give an
// empty string.
std::string TextOf(const CSVRow& row, std::string_view key) {
    const CSVValue* value = Cell(row, key);
    return value ? ToText(*value) : "<missing>";
}

// The last text has lines after its header, but one is blank and the other has an empty first
// cell, so neither makes a row.
TEST(CSVReader, NoDataLinesGiveNoRows) {
    for (std::string_view text : {"", "a,b", "a,b\n", "a,b\r\n", "a,b\n\n,x\n"}) {
        SCOPED_TRACE(testing::Message() << "text: '" << text << "'");
        EXPECT_TRUE(CSVReader::Parse(text).empty());
    }
}

TEST(CSVReader, CellsBecomeNumbersOrTextUnderTheirHeader) {
    const CSVTable rows = CSVReader::Parse("a,b\n1,x");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 2u);
    // std::get throws if the cell holds another type, so this checks the type along with the
    // value.
    EXPECT_EQ(std::get<int>(*Cell(rows[0], "a")), 1);
    EXPECT_EQ(std::get<std::string>(*Cell(rows[0], "b")), "x");
}

TEST(CSVReader, FieldConversion) {
    struct Case {
        std::string_view field;
        CSVValue expected;
    };
    // A field is a number only if all of it is one, apart from white space around it; text keeps
    // that white space. Whole numbers too big for an int become floats, and numbers too big for a
    // float, like 1e50, stay text. The smallest int is written as a subtraction because 2147483648
    // does not fit an int before the minus is applied.
    const Case cases[] = {
        {"007", 7},
        {" -12 ", -12},
        {"+5", 5},
        {"\t42\r", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 2147483648.0f},  // too big for an int: a float
        {"1e3", 1000.0f},
        {"1.5", 1.5f},
        {" .25 ", 0.25f},
        {"-2.", -2.0f},
        {"3E-2", 0.03f},
        {"abc", std::string("abc")},
        {"", std::string("")},
        {" x ", std::string(" x ")},
        {"1e", std::string("1e")},
        {"1.2.3", std::string("1.2.3")},
        {"+", std::string("+")},
        {".", std::string(".")},
        {"inf", std::string("inf")},
        {"nan", std::string("nan")},
        {"0x10", std::string("0x10")},
        {"1e50", std::string("1e50")},
        {"12 3", std::string("12 3")},
        {"\"7\"", std::string("\"7\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field: '" << c.field << "'");
        const CSVValue value = CSVReader::ConvertField(c.field);
        // Comparing the types first makes a wrong type show up as such, for example 7 held as a
        // float where an int is due.
        ASSERT_EQ(value.index(), c.expected.index());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(CSVReader, ValuesReadBackAsPlainDecimalText) {
    struct Case {
        CSVValue value;
        std::string_view text;
    };
    // Floats are written without an exponent, however large or small, and with only the digits
    // that matter: 123.456f gives "123.456", not the longer expansion of its binary value.
    const Case cases[] = {
        {7, "7"},
        {-2147483647 - 1, "-2147483648"},
        {1000.0f, "1000"},
        {1.5f, "1.5"},
        {-0.25f, "-0.25"},
        {1e20f, "100000000000000000000"},
        {1.5e-7f, "0.00000015"},
        {123.456f, "123.456"},
        {0.0f, "0"},
        {3.4e38f, "340000000000000000000000000000000000000"},
        {std::string("a^b"), "a^b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToText(c.value), c.text);
        // The text already in the string must survive, so 7 gives "x:7".
        std::string appended = "x:";
        AppendText(c.value, appended);
        EXPECT_EQ(appended, "x:" + std::string(c.text));
    }
}

// A split at the quoted comma would make four fields and put half of the text under n.
TEST(CSVReader, QuotedCommaStaysInOneFieldWithItsQuotes) {
    const CSVTable rows = CSVReader::Parse("id,text,n\n1,\"a,b\",2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(*Cell(rows[0], "text")), "\"a,b\"");
    EXPECT_EQ(std::get<int>(*Cell(rows[0], "n")), 2);
}

// Names are neither trimmed nor unquoted, so a lookup has to repeat the header's spaces and quotes
// exactly.
TEST(CSVReader, HeaderNamesAreTakenAsWritten) {
    const CSVTable rows = CSVReader::Parse(" a,\"b\",c \n1,2,3");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TextOf(rows[0], " a"), "1");
    EXPECT_EQ(TextOf(rows[0], "\"b\""), "2");
    EXPECT_EQ(TextOf(rows[0], "c "), "3");
    EXPECT_EQ(Cell(rows[0], "a"), nullptr);
}

TEST(CSVReader, LinesWithAnEmptyFirstCellAreSkipped) {
    const CSVTable rows = CSVReader::Parse("a,b\n,x\n1,y\n\n ,z\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(TextOf(rows[0], "a"), "1");
    EXPECT_EQ(TextOf(rows[0], "b"), "y");
    // White space is a cell, not an empty one.
    EXPECT_EQ(TextOf(rows[1], "a"), " ");
}

// The row "1" holds only the key a, the row of five stops at c with 4 and loses 5 and 6, and "7,,"
// fills all three keys, two of them with empty text.
TEST(CSVReader, ShortRowsLackKeysAndLongRowsDropExtras) {
    const CSVTable rows = CSVReader::Parse("a,b,c\n1\n2,3,4,5,6\n7,,");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 1u);
    EXPECT_EQ(Cell(rows[0], "b"), nullptr);
    EXPECT_EQ(rows[1].size(), 3u);
    EXPECT_EQ(TextOf(rows[1], "c"), "4");
    // Trailing empty cells are cells.
    ASSERT_EQ(rows[2].size(), 3u);
    EXPECT_EQ(std::get<std::string>(*Cell(rows[2], "c")), "");
}

// Both cells go to the same key, so 3 replaces 1 and the row is left with two entries.
TEST(CSVReader, LaterDuplicateHeaderWins) {
    const CSVTable rows = CSVReader::Parse("a,b,a\n1,2,3");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(TextOf(rows[0], "a"), "3");
}

TEST(CSVReader, EveryLineEndGivesTheSameRows) {
    struct Case {
        std::string_view name;
        std::string_view end;
    };
    const Case cases[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}, {"LF CR", "\n\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string end(c.end);
        const CSVTable rows =
            CSVReader::Parse("id,v" + end + "x,1" + end + "y,\"p,q\"" + end + "z,2.5" + end);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(TextOf(rows[0], "id"), "x");
        EXPECT_EQ(std::get<int>(*Cell(rows[0], "v")), 1);
        // A stray CR would go unnoticed on the numbers, since conversion ignores white space
        // around them. On this text cell it would show.
        EXPECT_EQ(TextOf(rows[1], "v"), "\"p,q\"");
        EXPECT_EQ(std::get<float>(*Cell(rows[2], "v")), 2.5f);
    }
}

// The regular expressions say how a table splits; the one-pass splitters must agree with them on
// anything, unbalanced quotes included.
TEST(CSVReader, FastSplittersAgreeWithTheRegularExpressions) {
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced. The
    // standard fixes this generator's output, and taking remainders avoids the distributions,
    // whose results differ between libraries.
    std::mt19937 random(20240611);
    // Commas and quotes appear twice to be drawn more often: each makes up two of the seven
    // characters, which gives plenty of empty fields and unbalanced quotes.
    const std::string_view fieldAlphabet = "a1 ,,\"\"";
    const std::string_view lineAlphabet = "ab,\r\n\r\n";
    // Reused across rounds, so a splitter has to replace the old pieces, not add to them. The
    // pieces are views into the round's text and are compared while it is alive.
    std::vector<std::string_view> fast;
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        const int length = static_cast<int>(random() % 24);
        // Every third round tests line splitting, which makes 1000 of the 3000; the rest test
        // fields. Lengths run from 0 to 23, so empty text is covered too.
        const bool lines = i % 3 == 0;
        const std::string_view alphabet = lines ? lineAlphabet : fieldAlphabet;
        for (int k = 0; k < length; ++k) line += alphabet[random() % alphabet.size()];
        SCOPED_TRACE(testing::Message() << "text: '" << line << "'");
        if (lines) {
            CSVReader::SplitLines(line, fast);
            ASSERT_EQ(fast, CSVReader::RegexSplit(line, CSVReader::LINE_SPLIT_RE()));
        } else {
            CSVReader::SplitFields(line, fast);
            ASSERT_EQ(fast, CSVReader::RegexSplit(line, CSVReader::SPLIT_RE()));
        }
    }
}

TEST(CSVReader, SplittingByTheRegularExpressions) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(CSVReader::RegexSplit("a,\"b,c\",d", CSVReader::SPLIT_RE()),
              (Pieces{"a", "\"b,c\"", "d"}));
    EXPECT_EQ(CSVReader::RegexSplit(",a,", CSVReader::SPLIT_RE()), (Pieces{"", "a", ""}));
    // Empty text is one empty field, not none.
    EXPECT_EQ(CSVReader::RegexSplit("", CSVReader::SPLIT_RE()), (Pieces{""}));
    // CR LF and LF CR each count as one break, while two LFs are two breaks with an empty line
    // between them.
    EXPECT_EQ(CSVReader::RegexSplit("a\r\nb\n\rc\n\nd\re", CSVReader::LINE_SPLIT_RE()),
              (Pieces{"a", "b", "c", "", "d", "e"}));
}

TEST(CSVReader, ReadsTheNamedTableFromTheAssetsFolder) {
    const TempAssets assets;
    LogCapture log;
    assets.Write("Table.csv", "\xEF\xBB\xBFID,n\r\nA,1\r\nB,2\r\n");
    const CSVTable rows = CSVReader::Read("Table");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(TextOf(rows[0], "ID"), "A");  // the byte order mark is not part of the name
    EXPECT_EQ(std::get<int>(*Cell(rows[1], "n")), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(CSVReader, MissingTableIsLoggedAndGivesNoRows) {
    const TempAssets assets;
    LogCapture log;
    EXPECT_TRUE(CSVReader::Read("Nowhere").empty());
    // The error names the file looked for, with the extension that the caller left out.
    EXPECT_EQ(log.Count(LogLevel::Error, {"Nowhere.csv"}), 1);
}

TEST(CSVReader, NamesWithFoldersAreRefused) {
    const TempAssets assets;
    LogCapture log;
    // A table that a path could reach, so a refusal is the only reason for no rows.
    TempAssets::WriteFile(assets.Root() / "Outside.csv", "ID,n\nA,1\n");
    std::filesystem::create_directories(assets.Folder() / "sub");
    assets.Write("sub/Inner.csv", "ID,n\nA,1\n");
    // The backslash is refused on every platform, even where it does not separate folders.
    for (std::string_view name : {"../Outside", "sub/Inner", "sub\\Inner", "..", ""}) {
        SCOPED_TRACE(name);
        // One log serves all the names, so each is checked by the one line it adds.
        const int before = log.Count(LogLevel::Error, {"refused"});
        EXPECT_TRUE(CSVReader::Read(name).empty());
        EXPECT_EQ(log.Count(LogLevel::Error, {"refused"}), before + 1);
    }
}

TEST(CSVReader, EnvironmentNamesTheAssetsFolder) {
    const TempAssets assets;
    // The folder that TempAssets put in force would otherwise win over the environment.
    TextResource::SetAssetsFolderOverride(std::nullopt);
    // The file lies in the root, not in the assets folder below it, so only the variable can lead
    // the reader to it.
    TempAssets::WriteFile(assets.Root() / "Env.csv", "ID,n\nE,5\n");
    {
        const ScopedEnv env("LOOKABOUT_ASSETS", assets.Root().string());
        const CSVTable rows = CSVReader::Read("Env");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(TextOf(rows[0], "ID"), "E");
    }
    // Without it, the test data root's assets folder is next in line.
    const ScopedEnv noAssets("LOOKABOUT_ASSETS", std::nullopt);
    // This variable names the folder above the assets folder, while LOOKABOUT_ASSETS names the
    // assets folder itself.
    const ScopedEnv testData("LOOKABOUT_TEST_DATA", assets.Root().string());
    EXPECT_EQ(TextResource::AssetsFolder(), assets.Folder());
}

}  // namespace
}  // namespace game
