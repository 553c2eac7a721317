// The statement builder against a table of line contents and statements.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "coutify.h"

namespace {

std::string Build(const std::string &sContent)
{
    char szLineIn[MAX_LEN];
    char szHTML[HTML_LEN];
    memset(szLineIn, 0, sizeof szLineIn);
    memcpy(szLineIn, sContent.data(), sContent.size());
    int iLen = BuildStatement(szLineIn, szHTML);
    EXPECT_EQ((size_t)iLen, strlen(szHTML));
    return std::string(szHTML, (size_t)iLen);
}

std::string Stmt(const std::string &sBody)
{
    return "cout << \"" + sBody + "\" << endl;";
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
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Build(c.sContent), Stmt(c.sBody));
    }
}

TEST(BuildStatement, LongestLineFitsTheBuffer)
{
    // 999 bytes that all need a backslash: 9 + 2 * 999 + 10 = 2017 characters.
    const std::string asLines[] = {std::string(999, '"'), std::string(999, '\\'),
                                   std::string(499, '\\') + std::string(500, '"')};
    for (const std::string &sLine : asLines) {
        char szLineIn[MAX_LEN];
        char szHTML[HTML_LEN + 8];
        memcpy(szLineIn, sLine.c_str(), sLine.size() + 1);
        memset(szHTML, 0x55, sizeof szHTML);
        int iLen = BuildStatement(szLineIn, szHTML);
        ASSERT_EQ(iLen, 2017);
        EXPECT_EQ(szHTML[2017], '\0');
        for (size_t i = 2018; i < sizeof szHTML; i++)
            EXPECT_EQ(szHTML[i], 0x55) << "written past the statement at " << i;
        EXPECT_EQ(std::string(szHTML, 9), "cout << \"");
        EXPECT_EQ(std::string(szHTML + 2007), "\" << endl;");
    }
    EXPECT_GE(HTML_LEN, 2017 + 2);  // the statement and its CR LF
}

TEST(BuildStatement, TrigraphEscapeIsAtMostTwoPerByte)
{
    // "??" runs force the most "\?" escapes; still at most 2 characters a byte.
    std::string sLine;
    while (sLine.size() < 999)
        sLine += "??=";
    sLine.resize(999);
    std::string sOut = Build(sLine);
    EXPECT_LE(sOut.size(), 2017u);
    EXPECT_EQ(sOut.find("??="), std::string::npos);
}

}  // namespace
