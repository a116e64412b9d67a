/*
 * Checks how the StartHidden switch is read from config.ini, first from bytes in memory and then
 * from a file on disk. A table of contents drives one parameterised test that expects either a
 * boolean or an encoding error at a given byte offset. The file tests cover what the bytes alone
 * cannot show: a missing file, an unreadable one, and errors that name the path.
 */
#include "app/startup_config.h"

#include "base/failure.h"
#include "table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the table. When invalidUtf8At is set the call must throw, and startHidden is not
// looked at.
struct ConfigCase {
    const char* name;
    QByteArray content;
    bool startHidden;
    std::optional<qint64> invalidUtf8At = std::nullopt;  // the error's byte offset, when one is expected
};

using pd::test::PrintTo;

class StartHiddenRules : public testing::TestWithParam<ConfigCase> {};

TEST_P(StartHiddenRules, FollowsTheConfigIniTable) {
    const ConfigCase& c = GetParam();
    if (c.invalidUtf8At) {
        try {
            pd::ReadStartHidden(c.content);
            // Reached only if nothing was thrown. FAIL does not throw, so the handler below cannot
            // swallow it.
            FAIL() << "expected an encoding error";
        } catch (const pd::EncodingError& e) {
            EXPECT_EQ(e.byteOffset(), *c.invalidUtf8At);
        }
    } else {
        EXPECT_EQ(pd::ReadStartHidden(c.content), c.startHidden);
    }
}

// Puts one key line under a [UI] header: Ui("StartHidden=1") gives "[UI]\nStartHidden=1\n".
QByteArray Ui(const char* keyLine) { return QByteArray("[UI]\n") + keyLine + '\n'; }

// Only a whole number other than zero hides the window: a sign may precede decimal digits but not
// a hex prefix, and any stray character makes the value false. The first [UI] section and the
// first StartHidden in it decide; later ones neither set nor undo it. Error offsets count from the
// start of the file, byte order mark included. In InvalidByte, "[UI]\n" takes 5 bytes and
// "StartHidden=1" takes 13, so the bad byte is at 18. A truncated sequence is reported at its
// first byte, here 19.
const ConfigCase kCases[] = {
    {"EmptyFile", "", false},
    {"ValueOne", Ui("StartHidden=1"), true},
    {"SectionAndKeyInAnyCase", "[ui]\nstarthidden = 0x1\n", true},
    {"SectionNamePaddedInsideBrackets", "[  uI  ]\nSTARTHIDDEN=1\n", true},
    {"SpacesAroundEquals", Ui("StartHidden   =   1"), true},
    {"IndentedLinesAndTrailingSpace", "   [UI]   \n\t StartHidden=1 \t\n", true},
    {"ValueMinusOne", Ui("StartHidden=-1"), true},
    {"ValuePlusSeven", Ui("StartHidden=+7"), true},
    {"HexLowerX", Ui("StartHidden=0x1"), true},
    {"HexUpperXMixedDigits", Ui("StartHidden=0X1f"), true},
    {"HexDollar", Ui("StartHidden=$10"), true},
    {"HexDollarZero", Ui("StartHidden=$0"), false},
    {"HexZero", Ui("StartHidden=0x000"), false},
    {"DecimalLongerThanAnyMachineInteger", Ui("StartHidden=900000000000000000000000000001"), true},
    {"Zero", Ui("StartHidden=0"), false},
    {"ZeroesWithSign", Ui("StartHidden=-000"), false},
    {"WordTrue", Ui("StartHidden=true"), false},
    {"WordYes", Ui("StartHidden=yes"), false},
    {"EmptyValue", Ui("StartHidden="), false},
    {"ValueWithSpacesAround", Ui("StartHidden= 1 "), true},
    {"SpaceInsideNumber", Ui("StartHidden=1 2"), false},
    {"DecimalFraction", Ui("StartHidden=1.0"), false},
    {"TrailingLetter", Ui("StartHidden=1a"), false},
    {"BadHexDigit", Ui("StartHidden=0x1g"), false},
    {"PrefixWithoutDigits", Ui("StartHidden=0x"), false},
    {"DollarWithoutDigits", Ui("StartHidden=$"), false},
    {"SignWithoutDigits", Ui("StartHidden=-"), false},
    {"SignBeforeHexPrefix", Ui("StartHidden=-0x1"), false},
    {"FullwidthDigit", Ui("StartHidden=\xEF\xBC\x91"), false},
    {"EqualsInsideValue", Ui("StartHidden=1=1"), false},
    {"KeyWithInnerSpace", Ui("Start Hidden=1"), false},
    {"LineWithoutEqualsDefinesNothing", "[UI]\nStartHidden\nStartHidden=1\n", true},
    {"FirstOccurrenceOfKeyWins", "[UI]\nStartHidden=yes\nStartHidden=1\n", false},
    {"FirstOccurrenceOfKeyWinsTheOtherWay", "[UI]\nStartHidden=1\nStartHidden=0\n", true},
    {"CommentedOut", "[UI]\n;StartHidden=1\n", false},
    {"IndentedComment", "[UI]\n   ; StartHidden=1\n", false},
    {"KeyBeforeAnySection", "StartHidden=1\n[UI]\n", false},
    {"UnderAnotherSection", "[Other]\nStartHidden=1\n", false},
    {"AfterUiUnderAnotherSection", "[UI]\n[Other]\nStartHidden=1\n", false},
    {"UnderSecondUiHeader", "[UI]\nOther=0\n[ui]\nStartHidden=1\n", false},
    {"SecondUiHeaderCannotUndo", "[UI]\nStartHidden=1\n[Other]\n[UI]\nStartHidden=0\n", true},
    {"SectionNameNotUi", "[UI2]\nStartHidden=1\n", false},
    {"CrLfLineEnds", "[UI]\r\nStartHidden=1\r\n", true},
    {"LoneCrLineEnds", "[UI]\rStartHidden=1\r", true},
    {"NoFinalLineBreak", "[UI]\nStartHidden=1", true},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF[UI]\nStartHidden=1\n", true},
    {"JapaneseComment", "; \xE8\xA8\xAD\xE5\xAE\x9A\n[UI]\nStartHidden=1\n", true},
    {"InvalidByte", "[UI]\nStartHidden=1\xFF\n", false, 18},
    {"InvalidByteAfterByteOrderMark", "\xEF\xBB\xBF\xFF", false, 3},
    {"OverlongEncoding", "[UI]\n\xC0\xAF", false, 5},
    {"EncodedSurrogate", "\xED\xA0\x80", false, 0},
    {"TruncatedSequenceAtEnd", "[UI]\nStartHidden=1\n\xE3\x81", false, 19},
};

// Each row becomes a test of its own, so one failing row does not stop the others.
INSTANTIATE_TEST_SUITE_P(ConfigIni, StartHiddenRules, testing::ValuesIn(kCases), pd::test::CaseName());

// Reading from disk: what happens around the bytes.
class StartHiddenFile : public testing::Test {
protected:
    // The QFile closes on return, so the content is on disk before the reader opens it.
    void Write(const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared first. The file itself does not exist
    // until a test makes it.
    QString path = dir.filePath(QStringLiteral("config.ini"));
};

// No config.ini is an ordinary start, not an error, so the answer is false and nothing is thrown.
TEST_F(StartHiddenFile, MissingFileIsShown) { EXPECT_FALSE(pd::ReadStartHiddenFile(path)); }

TEST_F(StartHiddenFile, ReadsTheFile) {
    Write("[ui]\nstarthidden = 0x1\n");
    EXPECT_TRUE(pd::ReadStartHiddenFile(path));
}

TEST_F(StartHiddenFile, UnreadableFileFailsNamingIt) {
    // A directory in the file's place cannot be read, even by root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("config.ini")));
    try {
        pd::ReadStartHiddenFile(path);
        FAIL() << "expected a failure";
    } catch (const pd::FileOpenError& e) {
        // The path and the reason are carried separately, so each can be compared exactly.
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.reason(), QStringLiteral("フォルダーです"));
    }
}

TEST_F(StartHiddenFile, InvalidUtf8FailsNamingTheFile) {
    Write("[UI]\nStartHidden=\x80\n");
    try {
        pd::ReadStartHiddenFile(path);
        // Caught as the general Failure, because what counts here is the message a user would
        // read.
        FAIL() << "expected a failure";
    } catch (const pd::Failure& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        // "[UI]\n" is 5 bytes and "StartHidden=" is 12, so the stray 0x80 sits at offset 17.
        EXPECT_TRUE(e.message().contains(QStringLiteral("バイトオフセット 17"))) << e.message().toStdString();
    }
}

}  // namespace
