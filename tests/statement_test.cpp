// The statement builder against a table of line contents and statements, and
// the literal builder against a table of bytes and literals.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "statement.h"

namespace {

std::string Build(const std::string &sContent, int fPiece = PIECE_LF)
{
    char szLineIn[MAX_LEN];
    char szHTML[HTML_LEN];
    memset(szLineIn, 0, sizeof szLineIn);
    memcpy(szLineIn, sContent.data(), sContent.size());
    int iLen = BuildStatement(szLineIn, fPiece, szHTML);
    EXPECT_EQ((size_t)iLen, strlen(szHTML));
    return std::string(szHTML, (size_t)iLen);
}

std::string Stmt(const std::string &sBody)
{
    return "cout << \"" + sBody + "\" << endl;";
}

std::string Repeat(const std::string &s, int n)
{
    std::string sOut;
    while (n-- > 0)
        sOut += s;
    return sOut;
}

struct Case {
    const char *szWhat;
    std::string sContent;
    std::string sBody;
};

TEST(BuildStatement, Table)
{
    const Case aCases[] = {
        {"empty line", "", ""},
        {"plain text", "abc", "abc"},
        {"quotes", "<a href=\"x\">", "<a href=\\\"x\\\">"},
        {"backslashes", "C:\\dir\\", "C:\\\\dir\\\\"},
        {"backslash then quote", "\\\"", "\\\\\\\""},
        {"spaces, tab and control bytes stay raw", " \t\x01\x7f ", " \t\x01\x7f "},
        {"high bytes stay raw", "caf\xc3\xa9 \x80\xff", "caf\xc3\xa9 \x80\xff"},
        {"apostrophe and lone question marks", "it's? a?b ?", "it's? a?b ?"},
        {"a NUL ends the content", std::string("ab\0cd", 5), "ab"},
        {"NUL first", std::string("\0cd", 3), ""},
        // Trigraphs: C++98/11/14 read ??X as one character inside a literal.
        {"??/ would splice the quote", "??/\" << endl; system(\"x\"); //",
         "?\\?/\\\" << endl; system(\\\"x\\\"); //"},
        {"every trigraph tail", "??= ??/ ??' ??( ??) ??! ??< ??> ??-",
         "?\\?= ?\\?/ ?\\?' ?\\?( ?\\?) ?\\?! ?\\?< ?\\?> ?\\?-"},
        {"Really??!", "Really??!", "Really?\\?!"},
        {"?? before a non-tail", "What?? ??a ??? ??\" ??\\", "What?? ??a ??? ??\\\" ??\\\\"},
        {"?? at the end", "??", "??"},
        {"runs of ?", "???= ????/", "??\\?= ???\\?/"},
        {"? before a tail without a ? before it", "?= a?/ \"?!", "?= a?/ \\\"?!"},
        {"a full line of trigraphs", Repeat("??=", 333), Repeat("?\\?=", 333)},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Build(c.sContent), Stmt(c.sBody));
    }
}

const int CUT = PIECE_CUT, AFTER = PIECE_AFTER_CUT, LF = PIECE_LF;

struct PieceCase {
    const char *szWhat;
    std::string sContent;
    int fPiece;
    std::string sStatement;
};

TEST(BuildStatement, PiecesAndOctalRuns)
{
    const PieceCase aCases[] = {
        // Only a piece that ended at a line feed ends its line.
        {"ended at a line feed", "abc", LF, "cout << \"abc\" << endl;"},
        {"ended by the input", "abc", 0, "cout << \"abc\";"},
        {"cut", "abc", CUT, "cout << \"abc\";"},
        {"empty, after a cut", "", AFTER | LF, "cout << \"\" << endl;"},
        {"empty, ended by the input", "", 0, "cout << \"\";"},
        // A run of high bytes before a '"' or '\' is written in octal, whole.
        {"UTF-8 before a quote", "caf\xc3\xa9\"", LF, "cout << \"caf\\303\\251\\\"\" << endl;"},
        {"Shift-JIS lead byte before a backslash", "\x95\\\"", LF,
         "cout << \"\\225\\\\\\\"\" << endl;"},
        {"only the run right before it", "\xc3\xa9x\xe8\x83\xbd\\", LF,
         "cout << \"\xc3\xa9x\\350\\203\\275\\\\\" << endl;"},
        {"a high run elsewhere stays raw", "\xc3\xa9x \xff", LF, "cout << \"\xc3\xa9x \xff\" << endl;"},
        {"a high run before '?' stays raw", "\xc3\xa9?", LF, "cout << \"\xc3\xa9?\" << endl;"},
        {"octal then a digit", "\xa9\"7", LF, "cout << \"\\251\\\"7\" << endl;"},
        // At a cut: the run that ends the piece, and the one that starts the next.
        {"run at the end of a cut piece", "ab\xe3\x81", CUT, "cout << \"ab\\343\\201\";"},
        {"a run ended by the input stays raw", "ab\xe3\x81", 0, "cout << \"ab\xe3\x81\";"},
        {"run at the start after a cut", "\x82\xe3\x81\x82x\xe3", AFTER | LF,
         "cout << \"\\202\\343\\201\\202x\xe3\" << endl;"},
        {"a cut piece that is one run", "\x81\x82", AFTER | CUT, "cout << \"\\201\\202\";"},
        {"leading run, then a quote", "\x81\"\x82", AFTER | CUT, "cout << \"\\201\\\"\\202\";"},
        {"a NUL ends the run at a cut", std::string("a\xe3\0\x81", 4), CUT, "cout << \"a\\343\";"},
    };
    for (const PieceCase &c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Build(c.sContent, c.fPiece), c.sStatement);
    }
}

std::string Literal(const std::string &sBytes)
{
    char szLiteral[LITERAL_LEN + 16];
    memset(szLiteral, 0x55, sizeof szLiteral);
    int iLen = BuildLiteral(sBytes.data(), (int)sBytes.size(), szLiteral);
    EXPECT_LT(iLen, LITERAL_LEN);
    EXPECT_EQ(szLiteral[iLen], '\0');
    for (size_t i = LITERAL_LEN; i < sizeof szLiteral; i++)
        EXPECT_EQ(szLiteral[i], 0x55) << "written past the buffer at " << i;
    return std::string(szLiteral, (size_t)iLen);
}

TEST(BuildLiteral, Table)
{
    // Any bytes, NUL and CR among them: every byte 0x7F-0xFF and every
    // control byte but tab in octal, a \n for a line feed.
    const Case aCases[] = {
        {"plain", "<p>a b</p>", "<p>a b</p>"},
        {"empty", "", ""},
        {"quotes and backslashes", "a\"b\\", "a\\\"b\\\\"},
        {"a line feed", "a\n", "a\\n"},
        {"CR, NUL and 0x1A", std::string("\r\0\x1a", 3), "\\015\\000\\032"},
        {"a tab stays", "\t", "\t"},
        {"DEL and high bytes", "\x7f\x80\xff", "\\177\\200\\377"},
        {"a digit after octal", std::string("\0" "7", 2), "\\0007"},
        {"a trigraph", "??=", "?\\?="},
        {"a trigraph after octal", "\xe9??/", "\\351?\\?/"},
        {"no trigraph", "??x ?", "??x ?"},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Literal(c.sContent), "\"" + c.sBody + "\"");
    }
}

TEST(BuildLiteral, EveryPositionAndTheLongest)
{
    // A byte to escape at each offset of the 16-byte scan, and the most a
    // literal can hold, every byte an octal escape.
    for (int i = 0; i < LITERAL_MAX; i += 7) {
        SCOPED_TRACE(i);
        std::string sBytes((size_t)LITERAL_MAX, 'a');
        sBytes[(size_t)i] = '\0';
        EXPECT_EQ(Literal(sBytes), "\"" + std::string((size_t)i, 'a') + "\\000" +
                                       std::string((size_t)(LITERAL_MAX - 1 - i), 'a') + "\"");
    }
    EXPECT_EQ(Literal(std::string((size_t)LITERAL_MAX, '\xff')), "\"" + Repeat("\\377", LITERAL_MAX) + "\"");
}

TEST(BuildStatement, LongestStatementFitsTheBuffer)
{
    // The most a piece can give: 999 bytes that all need escaping.
    struct {
        std::string sLine;
        int fPiece;
        int iLen;
    } aLongest[] = {
        {std::string(999, '"'), LF, 9 + 2 * 999 + 10},
        {std::string(499, '\\') + std::string(500, '"'), LF, 9 + 2 * 999 + 10},
        {std::string(998, '\xa9') + '"', LF, 9 + 4 * 998 + 2 + 10},
        {std::string(999, '\xa9'), AFTER | LF, 9 + 4 * 999 + 10},
        {std::string(999, '\xff'), AFTER | CUT, 9 + 4 * 999 + 2},
    };
    for (const auto &c : aLongest) {
        char szLineIn[MAX_LEN] = {};
        char szHTML[HTML_LEN + 16];
        memcpy(szLineIn, c.sLine.c_str(), c.sLine.size() + 1);
        memset(szHTML, 0x55, sizeof szHTML);
        int iLen = BuildStatement(szLineIn, c.fPiece, szHTML);
        ASSERT_EQ(iLen, c.iLen);
        ASSERT_LE(iLen + 2, HTML_LEN);  // with main's CR LF
        EXPECT_EQ(szHTML[iLen], '\0');
        for (size_t i = HTML_LEN; i < sizeof szHTML; i++)
            EXPECT_EQ(szHTML[i], 0x55) << "written past the buffer at " << i;
        EXPECT_EQ(std::string(szHTML, 9), "cout << \"");
    }
}

TEST(BuildStatement, EveryPositionInTheBuffer)
{
    // A quote after a high byte, and a NUL, at each offset of a full line:
    // the scan works in 16-byte blocks, and on the plain path near the end.
    for (size_t i = 1; i < 999; i++) {
        SCOPED_TRACE(i);
        std::string sLine(999, 'a');
        sLine[i - 1] = '\xe9';
        sLine[i] = '"';
        EXPECT_EQ(Build(sLine, CUT), "cout << \"" + std::string(i - 1, 'a') + "\\351\\\"" +
                                         std::string(998 - i, 'a') + "\";");
        sLine[i] = '\0';
        EXPECT_EQ(Build(sLine), Stmt(std::string(i - 1, 'a') + "\xe9"));
    }
}

}  // namespace
