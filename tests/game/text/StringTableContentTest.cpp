// Shape of the shipped string table (assets/String.csv): every text the game asks for is there, in
// all four languages, written so the table reader and the text markup cannot misread it.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compared with the first line as a whole, so a renamed, moved or added column fails.
constexpr std::string_view Header = "ID,Korea,USA,China,Japan";
// The values index straight into a split row, so their order must match Header and the Names array
// in Where(). ColumnCount comes last and therefore equals 5.
enum Column : std::size_t { Id, Korea, Usa, China, Japan, ColumnCount };
// Korea has to stay first: the markup test takes the Korean cell as its reference before it
// compares the others.
constexpr Column LanguageColumns[] = {Korea, Usa, China, Japan};

// Towns and neighbours are looked up by number; the other ids are listed space-separated.
constexpr int TownCount = 6;
constexpr int NeighbourCount = 80;
// Split on single spaces, so each piece of these literals except the last must end in a space.
// Without it two ids would fuse into one that is not in the table.
constexpr std::string_view NotificationIds =
    "RemindNotificationTitle RemindNotificationBody EnergyChargeNotificationTitle "
    "EnergyChargeNotificationBody PeopleTimeNotificationTitle PeopleTimeNotificationBody";
// Labels the lobby, the popups and the stage play show.
constexpr std::string_view InterfaceIds =
    "GameStart Upgrade Max UpgradePrice Level Energy EnergyFull EnergyCharge EnergyChargeDesc "
    "EnergyNext Gold Collect CollectAll PeopleList PeopleCount PeopleInfo PeopleGradeCommon "
    "PeopleGradeUncommon PeopleGradeRare PeopleGradeLegendary PeopleGradeMythology PeopleReward "
    "PeopleTimeAD NewPeople NewPeopleDesc LocationList LocationLocked LocationOpen "
    "LocationTutorial PeopleTutorial Option Language Sound Volume BGM FX On Off Notice "
    "NoticeDesc Rating RatingDesc RatingYes RatingLater Share ShareDesc ScreenShot Close Ok "
    "Cancel Yes No Find FindThisNeighbour Pick PickCancle Hint HintDesc TimePlus TimePlusDesc "
    "Continue ContinueDesc StageClear StageClearTime StageClearReward RewardTriple GetReward "
    "StageOver Retry GoLobby GiveUp Pause Resume Loading Login LoginFail VideoNotReady Correct "
    "Wrong TimeBonus TimePenalty";
// Town blurbs, tutorials, settings and the smaller stage-play labels.
constexpr std::string_view ExtraInterfaceIds =
    "GameTitle Stage1Desc Stage2Desc Stage3Desc Stage4Desc Stage5Desc Stage6Desc TapToStart "
    "UpgradeDone UpgradeTutorial NewProp LevelUp Stage NotEnoughEnergy NotEnoughGold WatchVideo "
    "Free PeopleLocked LocationLockedDesc Vibration Notification Contact PrivacyPolicy Exit "
    "ExitDesc Ready Go TimeLeft TargetsLeft Second TutorialPan TutorialTurn TutorialPinch "
    "TutorialPick";

// A speech bubble holds about two short lines; a name sits on a small card.
constexpr std::size_t SpeechMaxLength = 60;
// Both limits count code points, not bytes: a Hangul syllable takes three bytes but counts as one.
constexpr std::size_t NameMaxLength = 20;

std::string NeighbourId(int n) {
    return "People" + std::to_string(n);
}
std::string SpeechId(int n) {
    return NeighbourId(n) + "Speech";
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut-off sequence.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow. 0x80 to 0xBF can only continue a sequence,
        // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards would pass U+10FFFF, so
        // these all give -1.
        const int extra = lead < 0x80                   ? 0
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3
                                                        : -1;
        // i + extra is the index of the last byte needed. For "\xE3\x81" that is 0 + 2 with a size
        // of 2, so the sequence is cut off. The negative case is tested first, before extra is
        // mixed with an unsigned index.
        if (extra < 0 || i + extra >= text.size()) return std::nullopt;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes. EB A7 88 starts with 0xB, becomes 0x2E7 and ends as U+B9C8.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by the number of following bytes. E0 80 AF decodes to 0x2F, which is below 0x800
        // and so is refused as overlong.
        const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        out.push_back(code);
        i += 1 + extra;
    }
    return out;
}

// Covers whole syllables, the conjoining letters and the compatibility letters, so a lone
// consonant or vowel counts as Hangul too.
bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3130 && c <= 0x318F);
}
// Takes in hiragana, katakana, the small phonetic extensions and the half-width forms.
bool IsKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}
// Chinese characters and Japanese kanji share these blocks, so this test cannot tell the two
// languages apart. The script test relies on kana for that.
bool IsHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}
bool IsKanaOrHan(char32_t c) {
    return IsKana(c) || IsHan(c);
}
// Accented letters do not count. The id test passes single bytes here, and a byte of a multi-byte
// character matches neither range.
bool IsLatinLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsEastAsian(char32_t c) {
    return IsHangul(c) || IsKana(c) || IsHan(c);
}

// Takes the tag without its angle brackets and compares case-sensitively. A colour needs some
// value, but which one is not checked; a size needs digits with an optional percent sign, so
// "size=70%" passes while "size=%" and "size=big" do not.
bool IsKnownTag(std::string_view tag) {
    if (tag == "/color" || tag == "/size" || tag == "b" || tag == "/b" || tag == "i" || tag == "/i")
        return true;
    // "color=" is six characters long, so anything longer has a value.
    if (tag.starts_with("color=")) return tag.size() > 6;
    if (!tag.starts_with("size=")) return false;
    std::string_view amount = tag.substr(5);
    if (amount.ends_with('%')) amount.remove_suffix(1);
    return !amount.empty() &&
           std::all_of(amount.begin(), amount.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The opening tags of a text, in order, or an error naming what is wrong: a tag the interface
// does not know, a '<' without '>', a close that does not match the last open, an unclosed tag.
struct MarkupScan {
    std::vector<std::string> opened;
    std::string error;
    std::string plain;  // the text with its tags taken out
};

// Scanning bytes is enough, because '<' and '>' never occur inside a multi-byte UTF-8 sequence.
// The scan stops at the first error, and then opened and plain hold only what came before it.
MarkupScan ScanMarkup(std::string_view text) {
    MarkupScan scan;
    std::vector<std::string> stack;
    for (std::size_t i = 0; i < text.size();) {
        // The comma operator stores the message first and then returns the scan with it; the other
        // early returns work the same way.
        if (text[i] == '>') return scan.error = "a '>' outside any tag", scan;
        if (text[i] != '<') {
            scan.plain.push_back(text[i++]);
            continue;
        }
        const std::size_t end = text.find('>', i);
        if (end == std::string_view::npos) return scan.error = "a '<' that never closes", scan;
        const std::string tag(text.substr(i + 1, end - i - 1));
        if (!IsKnownTag(tag)) return scan.error = "unknown tag <" + tag + ">", scan;
        // Cuts the value off so that a closing tag can match: "color=orange" is stacked as
        // "color". Without '=' the find gives npos and the whole tag is kept.
        const std::string name = tag.substr(0, tag.find('='));
        if (name.starts_with('/')) {
            // Only the innermost open tag may be closed. In "<color=orange><size=70%>x</color>"
            // the top of the stack is "size", so "/color" is an error although a colour is open.
            if (stack.empty() || stack.back() != name.substr(1))
                return scan.error = "<" + tag + "> closes nothing open", scan;
            stack.pop_back();
        } else {
            stack.push_back(name);
            // Stored with its value, unlike the stack entry, so that comparing languages also
            // notices a different colour or size.
            scan.opened.push_back(tag);
        }
        i = end + 1;
    }
    // Names the innermost tag when several are left open.
    if (!stack.empty()) scan.error = "<" + stack.back() + "> left open";
    return scan;
}

// What the table reader would turn into a number: the whole cell parses as one.
bool ReadsAsNumber(std::string_view cell) {
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return error == std::errc() && end == cell.data() + cell.size();
}

// Only plain digits without a leading zero are sure to come back from a number unchanged.
bool NumberSurvivesAsText(std::string_view cell) {
    const bool digits =
        std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits && (cell.size() == 1 || cell.front() != '0');
}

// Spreadsheets the texts are edited in treat these as the start of a formula or a signed number.
bool StartsLikeAFormula(std::string_view cell) {
    return !cell.empty() && (cell.front() == '+' || cell.front() == '-' || cell.front() == '=');
}

// Works on decoded code points, because the ideographic space U+3000 and the no-break space U+00A0
// take several bytes in UTF-8.
bool IsPadding(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a,,b" yields three and an empty text
// yields one empty piece. The shape and empty-cell tests depend on that, as does reading
// cells.front() without a check.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
         start = at + 1)
        pieces.emplace_back(text.substr(start, at - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// The environment variable wins when the table lies below it; otherwise the search climbs from the
// working directory, so the tests can start from a build folder at any depth inside the project.
std::optional<fs::path> FindTable() {
    const fs::path relative = fs::path("assets") / "String.csv";
    if (const char* root = std::getenv("LOOKABOUT_TEST_DATA"); root && *root) {
        if (fs::is_regular_file(fs::path(root) / relative)) return fs::path(root) / relative;
    }
    // With an error code these calls report failure by their result instead of throwing. If the
    // working directory cannot be read, the path is empty and the loop does not start.
    std::error_code ignored;
    for (fs::path folder = fs::current_path(ignored); !folder.empty();
         folder = folder.parent_path()) {
        if (fs::is_regular_file(folder / relative, ignored)) return folder / relative;
        // The parent of a root path is the root itself, so without this break the climb would
        // never end.
        if (folder == folder.root_path()) break;
    }
    return std::nullopt;
}

struct Row {
    // The matching entry in StringTable::lines is therefore line - 1.
    std::size_t line = 0;  // 1-based, as an editor shows it
    std::vector<std::string> cells;
    // Needs at least one cell, which Split() guarantees for the rows LoadTable() builds.
    const std::string& IdCell() const { return cells[Id]; }
};

struct StringTable {
    fs::path path;
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<Row> rows;  // every line after the header

    // Searches from the top, so with repeated ids the first row is returned. The pointer leads
    // into rows and is valid only while the table is neither changed nor destroyed.
    const Row* Find(std::string_view id) const {
        for (const Row& row : rows)
            if (!row.cells.empty() && row.IdCell() == id) return &row;
        return nullptr;
    }
};

std::optional<StringTable> LoadTable() {
    const std::optional<fs::path> path = FindTable();
    if (!path) return std::nullopt;
    StringTable table;
    table.path = *path;
    // Binary mode keeps carriage returns as they are on disk; a text-mode read on Windows would
    // hide them from the line-end test.
    std::ifstream file(*path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    table.bytes = content.str();
    std::string_view body = table.bytes;
    // Exactly one line feed is dropped, so a proper end of file does not look like a blank line. A
    // second one stays and is reported.
    if (body.ends_with('\n')) body.remove_suffix(1);
    table.lines = Split(body, '\n');
    for (std::size_t i = 1; i < table.lines.size(); ++i)
        table.rows.push_back({i + 1, Split(table.lines[i], ',')});
    return table;
}

// The table is read once for the suite and shared by its tests, which only look at it. When
// loading fails, the fatal assertion in SetUp() keeps the test body from running, so the bodies
// may use Table() without checking.
class StringTableContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { _table = LoadTable(); }
    static void TearDownTestSuite() { _table.reset(); }

    void SetUp() override {
        ASSERT_TRUE(_table.has_value())
            << "assets/String.csv not found (LOOKABOUT_TEST_DATA or a parent folder)";
        ASSERT_FALSE(_table->lines.empty()) << _table->path << " is empty";
    }

    // Dereferences the optional directly, so call it only after SetUp() has passed.
    static const StringTable& Table() { return *_table; }
    // The language cells of rows that have all five cells; the shape test reports the others.
    template <typename Visit>
    static void ForEachLanguageCell(Visit visit) {
        for (const Row& row : Table().rows) {
            // Also keeps the index below within the row; a row with four cells has no Japan cell
            // to visit.
            if (row.cells.size() != ColumnCount) continue;
            for (const Column column : LanguageColumns) visit(row, column, row.cells[column]);
        }
    }
    static std::string Where(const Row& row, Column column) {
        static constexpr const char* Names[] = {"ID", "Korea", "USA", "China", "Japan"};
        return "line " + std::to_string(row.line) + " (" + row.cells[Id] + ", " + Names[column] +
               ")";
    }

private:
    static inline std::optional<StringTable> _table;
};

TEST_F(StringTableContent, IsUtf8WithoutByteOrderMarkWithLfLineEnds) {
    const std::string& bytes = Table().bytes;
    // A byte order mark is valid UTF-8, so the decoder below would accept it. Left in, it would
    // become part of the first header name.
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "byte order mark at the start";
    EXPECT_TRUE(DecodeUtf8(bytes).has_value()) << "not valid UTF-8";
    // Lines are cut at LF alone, so a carriage return would stick to the last cell, the Japanese
    // one.
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << "carriage return in the file";
    EXPECT_TRUE(bytes.ends_with('\n')) << "last line does not end with LF";
    for (std::size_t i = 0; i < Table().lines.size(); ++i)
        EXPECT_FALSE(Table().lines[i].empty()) << "blank line " << i + 1;
}

TEST_F(StringTableContent, HeaderNamesTheFourLanguagesInOrder) {
    EXPECT_EQ(Table().lines.front(), Header);
}

TEST_F(StringTableContent, EveryRowHasFiveCellsAndNoQuotes) {
    for (const Row& row : Table().rows) {
        // Cells are cut at each comma: a comma typed into a text gives six cells and a forgotten
        // column gives four. Commas within a text are written as a marker instead.
        EXPECT_EQ(row.cells.size(), ColumnCount)
            << "line " << row.line << " (" << row.cells.front() << ") has a stray comma or a "
            << "missing cell";
        EXPECT_EQ(Table().lines[row.line - 1].find('"'), std::string::npos)
            << "double quote on line " << row.line;
    }
}

TEST_F(StringTableContent, NoCellIsEmptyPaddedOrHoldsControlCharacters) {
    for (const Row& row : Table().rows) {
        for (std::size_t column = 0; column < row.cells.size(); ++column) {
            const std::string& cell = row.cells[column];
            const std::string where = "line " + std::to_string(row.line) + " cell " +
                                      std::to_string(column + 1) + " [" + cell + "]";
            // Fatal, since front() and back() are called on the cell and on its decoded text
            // further down.
            ASSERT_FALSE(cell.empty()) << where << " is empty";
            const std::optional<std::u32string> text = DecodeUtf8(cell);
            ASSERT_TRUE(text.has_value()) << where << " is not UTF-8";
            EXPECT_FALSE(IsPadding(text->front()) || IsPadding(text->back()))
                << where << " starts or ends with white space";
            // A marker at the edge is an invisible comma or an empty line.
            EXPECT_FALSE(cell.front() == '^' || cell.front() == '$' || cell.back() == '$')
                << where << " starts or ends with a break or comma marker";
            EXPECT_TRUE(std::none_of(text->begin(), text->end(),
                                     [](char32_t c) { return c < 0x20 || c == 0x7F; }))
                << where << " holds a control character";
        }
    }
}

TEST_F(StringTableContent, IdsAreUniqueAndSafeToJoin) {
    std::set<std::string> seen;
    for (const Row& row : Table().rows) {
        const std::string& id = row.IdCell();
        // Interface texts may name several ids joined by '+', so ids keep to letters and digits.
        EXPECT_TRUE(std::all_of(
            id.begin(), id.end(),
            [](char c) { return (c >= '0' && c <= '9') || IsLatinLetter(c) || c == '_'; }))
            << "line " << row.line << " id [" << id << "] has characters other than A-Z 0-9 _";
        // When the game loads the table, a later row replaces an earlier one with the same id, so
        // a repeated id would lose a text.
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " again on line " << row.line;
    }
}

TEST_F(StringTableContent, EveryTextTheGameAsksForIsPresent) {
    std::vector<std::string> required;
    for (const std::string_view list : {NotificationIds, InterfaceIds, ExtraInterfaceIds})
        for (const std::string& id : Split(list, ' ')) required.push_back(id);
    for (int n = 1; n <= TownCount; ++n) required.push_back("Stage" + std::to_string(n));
    for (int n = 1; n <= NeighbourCount; ++n) {
        required.push_back(NeighbourId(n));
        required.push_back(SpeechId(n));
    }
    // Collected into one message, so a single run lists all the gaps instead of stopping at the
    // first.
    std::string missing;
    for (const std::string& id : required)
        if (!Table().Find(id)) missing += " " + id;
    EXPECT_TRUE(missing.empty()) << "missing ids:" << missing;
}

TEST_F(StringTableContent, EachLanguageIsWrittenInItsOwnScript) {
    // One entry per language column. A cell needs at least one character of its own script and
    // none of the banned ones; digits, punctuation and Latin words such as a brand or unit pass in
    // the three Asian columns as long as the own script appears too.
    struct Script {
        Column column;
        const char* needs;
        bool (*mustHave)(char32_t);
        bool (*mustNotHave)(char32_t);  // catches a text pasted into the wrong column
    };
    // The Chinese column bans kana because Han characters alone would also let Japanese text
    // through. The Japanese column cannot ban Han, since kanji are Han, so it bans only Hangul.
    static constexpr Script Scripts[] = {
        {Korea, "Hangul", IsHangul, IsKana},
        {Usa, "Latin letters", IsLatinLetter, IsEastAsian},
        {China, "Han characters", IsHan, [](char32_t c) { return IsHangul(c) || IsKana(c); }},
        {Japan, "kana or kanji", IsKanaOrHan, IsHangul},
    };
    ForEachLanguageCell([](const Row& row, Column column, const std::string& cell) {
        // The result is dereferenced unchecked, which holds because Scripts has an entry for each
        // of the LanguageColumns.
        const Script& script = *std::find_if(std::begin(Scripts), std::end(Scripts),
                                             [&](const Script& s) { return s.column == column; });
        // Tag names are Latin; only the words the player reads count.
        const std::optional<std::u32string> text = DecodeUtf8(ScanMarkup(cell).plain);
        // Inside the lambda a fatal assertion leaves only this call, so the remaining cells are
        // still checked.
        ASSERT_TRUE(text.has_value()) << Where(row, column);
        EXPECT_TRUE(std::any_of(text->begin(), text->end(), script.mustHave))
            << Where(row, column) << " [" << cell << "] has no " << script.needs;
        EXPECT_TRUE(std::none_of(text->begin(), text->end(), script.mustNotHave))
            << Where(row, column) << " [" << cell << "] mixes in another language's script";
    });
}

TEST_F(StringTableContent, NoTextTurnsIntoANumberOrAFormula) {
    ForEachLanguageCell([](const Row& row, Column column, const std::string& cell) {
        EXPECT_FALSE(StartsLikeAFormula(cell))
            << Where(row, column) << " [" << cell << "] starts with + - or =";
        // A plain "100" is allowed because it comes back as the same text; "007" is a number too
        // but would lose its zeros.
        EXPECT_TRUE(!ReadsAsNumber(cell) || NumberSurvivesAsText(cell))
            << Where(row, column) << " [" << cell << "] would come back changed as a number";
    });
}

TEST_F(StringTableContent, MarkupIsKnownBalancedAndTheSameInEveryLanguage) {
    for (const Row& row : Table().rows) {
        if (row.cells.size() != ColumnCount) continue;
        std::vector<std::string> reference;
        for (const Column column : LanguageColumns) {
            MarkupScan scan = ScanMarkup(row.cells[column]);
            EXPECT_TRUE(scan.error.empty()) << Where(row, column) << ": " << scan.error;
            // Word order differs between languages; the highlights themselves must not.
            std::sort(scan.opened.begin(), scan.opened.end());
            // The first round of the inner loop fills the reference and the three others are
            // compared with it. Both sides are sorted, so the order of tags may differ but their
            // number and values may not.
            if (column == Korea) {
                reference = scan.opened;
            } else {
                EXPECT_EQ(scan.opened, reference)
                    << Where(row, column) << " highlights differently from the Korean text";
            }
        }
    }
}

TEST_F(StringTableContent, CommaAndBreakMarkersSitAgainstTheirWords) {
    ForEachLanguageCell([](const Row& row, Column column, const std::string& cell) {
        // A space after '^' is allowed, as a comma is normally followed by one, but a space before
        // it is not. Around '$' both sides are checked, since such a space would end one line or
        // begin the next.
        for (const std::string_view bad : {" ^", "^^", " $", "$ "})
            EXPECT_EQ(cell.find(bad), std::string::npos)
                << Where(row, column) << " [" << cell << "] has [" << bad << "]";
    });
}

TEST_F(StringTableContent, NamesAndSpeechesAreShortAndEachOneDifferent) {
    for (const Column column : LanguageColumns) {
        // The sets are new for each language, so a name may be written alike in two columns but
        // not twice within one.
        std::set<std::string> names;
        std::set<std::string> speeches;
        for (int n = 1; n <= NeighbourCount; ++n) {
            const Row* name = Table().Find(NeighbourId(n));
            const Row* speech = Table().Find(SpeechId(n));
            if (!name || !speech || name->cells.size() != ColumnCount ||
                speech->cells.size() != ColumnCount)
                continue;  // reported by the presence and shape tests
            const std::optional<std::u32string> nameText = DecodeUtf8(name->cells[column]);
            // Tags take no room in the bubble, so a speech is measured without them. Names are
            // measured as they are written.
            const std::optional<std::u32string> speechText =
                DecodeUtf8(ScanMarkup(speech->cells[column]).plain);
            // Both optionals are dereferenced below. This sits in the test body itself, so a
            // failure here ends the whole test, not just this neighbour.
            ASSERT_TRUE(nameText && speechText) << Where(*speech, column);
            EXPECT_LE(nameText->size(), NameMaxLength) << Where(*name, column) << " is long";
            EXPECT_LE(speechText->size(), SpeechMaxLength)
                << Where(*speech, column) << " will not fit the bubble";
            EXPECT_TRUE(names.insert(name->cells[column]).second)
                << Where(*name, column) << " shares its name with another neighbour";
            // Compares the raw cells with their markup, so two speeches that differ only in a
            // highlight count as different.
            EXPECT_TRUE(speeches.insert(speech->cells[column]).second)
                << Where(*speech, column) << " says the same as another neighbour";
        }
    }
}

// The checks above are only as good as these helpers: each must reject what it is there to catch.
TEST(StringTableContentChecks, Utf8DecoderAcceptsTextAndRejectsMalformedBytes) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    // The malformed cases each reach a different check. In "\xC3\x28" the second byte lacks the
    // continuation bits, ED A0 80 decodes to 0xD800, and F4 90 80 80 decodes to 0x110000, one past
    // the last code point.
    static constexpr Case Cases[] = {
        {"Clover Green", true},
        {"\xEB\xA7\x88\xEC\x9D\x84", true},  // 마을
        {"\xF0\x9F\x8C\xB8", true},          // a four-byte flower
        {"\xC3\x28", false},                 // bad continuation
        {"\xE3\x81", false},                 // cut off
        {"\xC0\xAF", false},                 // overlong '/'
        {"\xE0\x80\xAF", false},             // overlong '/'
        {"\xED\xA0\x80", false},             // a lone surrogate
        {"\xF4\x90\x80\x80", false},         // past U+10FFFF
        {"\xFF", false},
    };
    for (const Case& c : Cases)
        EXPECT_EQ(DecodeUtf8(c.bytes).has_value(), c.valid) << "[" << c.bytes << "]";
}

TEST(StringTableContentChecks, MarkupScanFindsStrayUnknownAndUnbalancedTags) {
    struct Case {
        const char* text;
        bool valid;
        // Counts the tags accepted before the scan stopped. The crossed pair reports 2 because
        // both opened correctly, while the misspelled "colour" reports 0 because it fails before
        // it is recorded.
        std::size_t opened;
    };
    static constexpr Case Cases[] = {
        {"Gold <color=orange>100</color>", true, 1},
        {"<size=70%>a <color=orange>b</color></size>", true, 2},
        {"<b>bold</b> and <i>slanted</i>", true, 2},
        {"<color=orange>never closed", false, 1},
        {"closed </color> only", false, 0},
        {"<color=orange><size=70%>crossed</color></size>", false, 2},
        {"<colour=orange>x</colour>", false, 0},
        {"<size=big>x</size>", false, 0},
        {"a < b", false, 0},
        {"a > b", false, 0},
    };
    for (const Case& c : Cases) {
        const MarkupScan scan = ScanMarkup(c.text);
        EXPECT_EQ(scan.error.empty(), c.valid) << c.text << ": " << scan.error;
        EXPECT_EQ(scan.opened.size(), c.opened) << c.text;
    }
    // Removing the tags must leave the words and spaces around them untouched, as the script and
    // length tests read this text.
    EXPECT_EQ(ScanMarkup("Find <color=orange>Ben</color>!").plain, "Find Ben!");
}

TEST(StringTableContentChecks, NumberRulesCatchWhatTheReaderWouldChange) {
    struct Case {
        const char* cell;
        bool readsAsNumber;
        bool safe;  // neither a formula start nor a number that comes back different
    };
    // The two rules cover for each other: "+5" does not read as a number because from_chars
    // refuses the plus sign, so only the formula rule catches it. "007", "1e3", "2.5" and "inf"
    // pass the formula rule and fail on the number rule.
    static constexpr Case Cases[] = {
        {"100", true, true},        {"007", true, false},     {"1e3", true, false},
        {"2.5", true, false},       {"inf", true, false},     {"Nice! +5 sec", false, true},
        {"+5", false, false},       {"-5 sec", false, false}, {"=SUM(A1)", false, false},
        {"30초 추가", false, true},
    };
    for (const Case& c : Cases) {
        const std::string_view cell = c.cell;
        EXPECT_EQ(ReadsAsNumber(cell), c.readsAsNumber) << cell;
        // The same combination that the table test applies to each language cell, so a change to
        // one belongs in the other as well.
        const bool safe =
            !StartsLikeAFormula(cell) && (!ReadsAsNumber(cell) || NumberSurvivesAsText(cell));
        EXPECT_EQ(safe, c.safe) << cell;
    }
}

}  // namespace
