// The runtime that generated files carry, as itself: the weights, the tag
// matcher, the path cleaner, the escapes and the lookup on hand-made inputs,
// and Respond over a small hand-made folder: paths, methods, variants,
// revalidation, ranges and If-Range, and the body's bytes.
#include <cctype>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape_model.h"
#include "hand_folder.h"
#include "runtime/body.h"
#include "runtime/values.h"

namespace {

namespace rt = coutify::vX_Y;

// A header value, the coding asked about and the weight expected for it. Weight turns the q of an
// Accept-Encoding list into whole thousandths, so the cases compare integers and not fractions.
struct WeightCase {
    const char *szAccept;
    const char *szCoding;
    // Thousandths from 0 to 1000, or -1. The two low results differ: 0 means the header refuses
    // the coding ("gzip;Q=0"), while -1 means that it doesn't name it or gives it a malformed q.
    int iWeight;
};

// A coding without a q weighs 1000, and up to three decimals count, so q=0.125 gives 125. A
// coding's own entry beats the wildcard: "*;q=0.3, br;q=0" gives br 0, not 300. Names and the
// letter q are matched without regard to case, empty list elements are skipped, and a q above 1
// voids the entry instead of being clamped.
const WeightCase WEIGHT_CASES[] = {
    { "gzip;q=0.5, br", "br", 1000 },
    { "gzip;q=0.5, br", "gzip", 500 },
    { "gzip;Q=0", "gzip", 0 },
    { "gzip;q=0.125", "gzip", 125 },
    { "gzip;q=0.1255", "gzip", -1 },  // four digits: no qvalue
    { "gzip;q=1.001", "gzip", -1 },
    { "gzip;q=1.000", "gzip", 1000 },
    { "gzip;q=2", "gzip", -1 },
    { "gzip ; q=0.5", "gzip", 500 },
    { "GZip", "gzip", 1000 },
    { "x-gzip", "gzip", -1 },
    { "*;q=0.3", "br", 300 },
    { "*;q=0.3, br;q=0", "br", 0 },
    { "identity", "gzip", -1 },
    { "", "gzip", -1 },
    { ",,;q=1, gzip", "gzip", 1000 },
};

TEST(Runtime, Weights)
{
    for (const WeightCase &c : WEIGHT_CASES)
        EXPECT_EQ(rt::Weight(c.szAccept, c.szCoding), c.iWeight) << c.szAccept << " for " << c.szCoding;
}

// An If-None-Match value against one tag of a file. Both strings hold the double quotes as part of
// the tag, as the ETag fields of the hand-made files do.
struct MatchCase {
    const char *szIfNoneMatch;
    const char *szEtag;
    bool fMatches;
};

// The comparison is the weak one: a W/ before the tag in the header is ignored. A tag has to match
// whole, so neither "a12" nor "a" matches "a1", and one without its closing or opening quote
// matches nothing. An empty tag doesn't match even itself.
const MatchCase MATCH_CASES[] = {
    { "\"a1\"", "\"a1\"", true },
    { "W/\"a1\"", "\"a1\"", true },
    { "*", "\"a1\"", true },
    { "\"x\", \"a1\"", "\"a1\"", true },
    { "\"a12\"", "\"a1\"", false },
    { "\"a\"", "\"a1\"", false },
    { "\"a1", "\"a1\"", false },
    { "\"\"", "\"\"", false },
    { "", "\"a1\"", false },
    { "a1", "\"a1\"", false },
};

TEST(Runtime, EntityTags)
{
    for (const MatchCase &c : MATCH_CASES)
        EXPECT_EQ(rt::Matches(c.szIfNoneMatch, c.szEtag), c.fMatches) << c.szIfNoneMatch;
}

// A request target and what Clean makes of it: the path as the index holds it, with no slash at
// either end, and two flags for what that path no longer shows.
struct CleanCase {
    const char *szTarget;
    const char *szPath;
    // Set where the target ends as a folder: by a trailing slash, or by a last dot segment, as in
    // "/a/..".
    bool fFolder;
    // Set once the target climbs over the top, even if it comes back down: "/../a" still yields
    // "a". Respond's cases expect a 400 for such a target.
    bool fAbove;
};

// Percent escapes are decoded before the segments are judged, so "%2e%2E" climbs like ".." and
// "%2F" ends up as a slash. In "/a/b/../../.." the first two climbs use up b and a, and the third
// sets fAbove. Doubled slashes count as one.
const CleanCase CLEAN_CASES[] = {
    { "/a/b", "a/b", false, false },
    { "/a/../b", "b", false, false },
    { "/a/./b/", "a/b", true, false },
    { "/a//b", "a/b", false, false },
    { "/", "", true, false },
    { "/a/..", "", true, false },
    { "/..", "", true, true },
    { "/../a", "a", false, true },
    { "/a/%2e%2E/b", "b", false, false },
    { "/a%2Fb", "a/b", false, false },
    { "/%41", "A", false, false },
    { "/a/b/../../..", "", true, true },
};

TEST(Runtime, Paths)
{
    for (const CleanCase &c : CLEAN_CASES) {
        // Longer than any target of the table; a longer case needs a larger buffer here.
        char ach[64];
        bool fFolder = false, fAbove = false;
        std::size_t cb = rt::Clean(c.szTarget, std::strlen(c.szTarget), ach, sizeof ach, &fFolder, &fAbove);
        // Clean leaves its result at the end of the buffer, not at its start: for "/a/../b" it
        // returns 1 and the "b" is at ach + 63. No NUL can follow it there, so the string is built
        // from the length.
        EXPECT_EQ(std::string(ach + sizeof ach - cb, cb), c.szPath) << c.szTarget;
        EXPECT_EQ(fFolder, c.fFolder) << c.szTarget;
        EXPECT_EQ(fAbove, c.fAbove) << c.szTarget;
    }
}

// What a value prints as in the place iPlace, put where there is room for
// 16 bytes more than it.
std::string Printed(const rt::Value &value, unsigned long iPlace)
{
    // The first call has no room to write to and only counts. Its result sizes the string, and the
    // second call must return the same count, since PrintHoles also sizes a buffer by counting
    // when a page may be large.
    size_t cb = rt::PutValue(value, iPlace, rt::Buffer());
    std::string s(cb + 16, '\0');
    EXPECT_EQ(rt::PutValue(value, iPlace, &s[0]), cb);
    // Cuts off the spare 16 bytes, which would otherwise follow the value as NULs and fail the
    // comparisons.
    s.resize(cb);
    return s;
}

// The second argument of Printed is the place number that the hole tables use: 1 text, 2 escaped
// text, 3 the start of a URL, 4 later in a URL. The same bytes print differently in each.
TEST(Runtime, Escapes)
{
    EXPECT_EQ(Printed(rt::Text("<a href=\"x\">Tom & 'Jerry'</a>"), 1),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
    // A value wrapped in Html counts as markup already and goes into text unescaped. Without the
    // wrapper its angle brackets would be escaped as in the case above.
    EXPECT_EQ(Printed(rt::Text(rt::Html("<b>bold</b>")), 1), "<b>bold</b>");
    EXPECT_EQ(Printed(rt::Plain("\"x\""), 2), "&quot;x&quot;");
    // Later in a URL everything but letters, digits and "-._~" is percent-encoded byte by byte
    // with capital hex digits. The slash is encoded too, and the two UTF-8 bytes of one letter
    // become %C3%A9.
    EXPECT_EQ(Printed(rt::Plain("a b/\xc3\xa9-._~"), 4), "a%20b%2F%C3%A9-._~");
    // A scheme that is not accepted costs the whole URL: a fixed harmless address is printed in
    // its place, and nothing of the value remains.
    EXPECT_EQ(Printed(rt::Url("javascript:alert(1)"), 3), "about:invalid#coutify");
    // An accepted URL keeps its own punctuation, but it stands in an attribute, so its ampersand
    // is still escaped for HTML.
    EXPECT_EQ(Printed(rt::Url("https://x.example/?a=1&b=2"), 3), "https://x.example/?a=1&amp;b=2");
    // A literal 0 is also a null pointer constant, so this pins that Text takes it as a number and
    // prints a digit, not the nothing that a null string prints.
    EXPECT_EQ(Printed(rt::Text(0), 1), "0");
    EXPECT_EQ(Printed(rt::Text(-5), 1), "-5");
    EXPECT_EQ(Printed(rt::Text(18446744073709551615ULL), 1), "18446744073709551615");
    // The smallest 64-bit value has no positive counterpart, so printing it by negating it first
    // would overflow. It is written as a subtraction because 9223372036854775808 itself doesn't
    // fit a long long.
    EXPECT_EQ(Printed(rt::Text(static_cast<long long>(-9223372036854775807LL - 1)), 1), "-9223372036854775808");
    // The length of the std::string counts, not the first NUL: all three bytes are printed, the
    // NUL unchanged.
    EXPECT_EQ(Printed(rt::Text(std::string("a\0b", 3)), 1), std::string("a\0b", 3));
    // A null string prints as nothing. The cast makes this the string pointer case.
    EXPECT_EQ(Printed(rt::Text(static_cast<const char *>(nullptr)), 1), "");
}

// A URL and the answer expected of IsSafeUrl, which looks at the scheme alone.
struct UrlCase {
    const char *szUrl;
    bool fSafe;
};

// Among these, http, https, mailto and tel pass, in any case; another scheme fails, even "httpsx",
// which merely begins like one of them. Where no scheme can be read the URL is relative and
// passes: a slash or question mark comes before the colon, the first byte is a digit, or a space
// stands inside. Leading spaces and control bytes and an inner tab don't hide a scheme, since
// browsers drop them before they read it.
const UrlCase URL_CASES[] = {
    { "http://x", true }, { "HTTPS://x", true }, { "mailto:a@x", true }, { "tel:+1", true },
    { "/a:b", true }, { "?a:b", true }, { "1a:b", true }, { "a b:c", true }, { "", true },
    { "javascript:x", false }, { " JavaScript:x", false }, { "java\tscript:x", false },
    { "\x01\x02javascript:x", false }, { "data:text/html,x", false }, { "a:b", false },
    { "httpsx:y", false }, { "longerthaneight:x", false },
};

TEST(Runtime, UrlStarts)
{
    for (const UrlCase &c : URL_CASES)
        EXPECT_EQ(rt::IsSafeUrl(c.szUrl, std::strlen(c.szUrl)), c.fSafe) << c.szUrl;
}

// The folder made by hand, as coutify-page would make it.
using namespace hand;

// Plays the part of the values struct that a page with holes takes. PrintHoles gets it as a bare
// address and finds its members by their offsets.
struct TwoValues {
    rt::Text text;
    rt::Plain part;
};

// A page of one value in text and one later in a URL, printed whole: from a
// buffer of the most it may print, or, where that is over 16 MiB, of the
// size counted first.
TEST(Runtime, PagesPrintWhole)
{
    // Three blocks around two holes: block 0, the text value, block 1, the URL value, block 2.
    const char *const apchBlocks[] = { "<p>", "</p><a href=\"/?q=", "\">" };
    // Lengths without the closing NUL. They are counted by hand, so a change to a block's text
    // needs its number changed too.
    const unsigned long acbBlocks[] = { 3, 17, 2 };
    // An entry is the value's index times 8 plus its place: 0 * 8 + 1 = 1 is value 0 in text, and
    // 1 * 8 + 4 = 12 is value 1 later in a URL. The 7 after the last block ends the page.
    const unsigned long aiTable[] = { 0 * 8 + 1, 1 * 8 + 4, 7 };
    struct {
        // An empty sWant means that the loop below works out the expected page, which spares the
        // large cases a literal. The first case has empty values but still spells its page out.
        std::string sText, sPart, sWant;
    } const aCases[] = {
        { "", "", "<p></p><a href=\"/?q=\">" },
        { "a<b", "c d", "<p>a&lt;b</p><a href=\"/?q=c%20d\">" },
        { std::string(3 << 20, '"'), std::string(1 << 20, ' '), "" },  // over 16 MiB at most: counted
        { std::string(1 << 20, 'x'), std::string(1 << 20, '/'), "" },
        { std::string(1000, '"'), std::string(1000, ' '), "" },  // each byte its longest escape
    };
    for (const auto &c : aCases) {
        const TwoValues values = { c.sText, c.sPart };
        // Entry i is where value i of the table stands in the struct, so the order here must
        // follow the indexes in aiTable.
        const size_t aiOffsets[] = { offsetof(TwoValues, text), offsetof(TwoValues, part) };
        std::ostringstream out;
        rt::PrintHoles(out, apchBlocks, acbBlocks, aiTable, rt::Shapes(), &values, aiOffsets);
        std::string sWant = c.sWant;
        // The 3 MiB of quotes become 18 MiB, as &quot; has six bytes, and the 1 MiB of spaces
        // becomes 3 MiB, as %20 has three. That page is past the 16 MiB limit, while the next case
        // needs at most 9 MiB.
        if (sWant.empty()) {
            std::string sText, sPart;
            // Knows just the bytes that the computed cases use: a quote in the text, a space or a
            // slash in the URL part. A new case with other bytes to escape has to extend these
            // loops or give its own sWant.
            for (char ch : c.sText)
                sText += ch == '"' ? "&quot;" : std::string(1, ch);
            for (char ch : c.sPart)
                sPart += ch == ' ' ? "%20" : ch == '/' ? "%2F" : std::string(1, ch);
            sWant = "<p>" + sText + "</p><a href=\"/?q=" + sPart + "\">";
        }
        EXPECT_TRUE(out.good());
        EXPECT_EQ(out.str().size(), sWant.size());
        // Compared as a truth value, because EXPECT_EQ would print both pages on a failure, some
        // of them over 20 MiB long. The sizes above give the first clue instead.
        EXPECT_TRUE(out.str() == sWant);
    }
}

// Values of every length up to 48 with a byte to escape at each place in
// them, or two, or none, each alone on a page of no other bytes, and so the
// last the page prints; each byte alone; and values whose most is past the
// 16 MiB of the buffer of the most, so printed into one of the exact size. The scan takes 16 bytes at a
// time where it can, with the plain path built beside it.
TEST(Runtime, ValuesEscapeWhereverTheyStand)
{
    const char *const apchBlocks[] = { "", "" };
    // Blocks of length 0 must not end the page here. Print in the plain pages stops at a 0, but
    // PrintHoles goes on until the 7 in its table.
    const unsigned long acbBlocks[] = { 0, 0 };
    std::vector<std::string> values;
    // Up to 48 bytes is three steps of 16, so a special byte falls at each position within a step,
    // and tails of every length from 0 to 15 occur.
    for (size_t cb = 0; cb <= 48; cb++) {
        std::string s(cb, 'x');
        values.push_back(s);
        // Not entered for an empty value, which also keeps the remainder by cb below from dividing
        // by zero.
        for (size_t i = 0; i < cb; i++)
            for (char ch : std::string("&<>\"' /\x80")) {
                std::string sOne = s;
                sOne[i] = ch;
                values.push_back(sOne);
                // Adds a second special byte at an index that stays within 0 to cb - 1: for cb 10
                // and i 3 it is 9 - 21 % 10 = 8. Where it lands on i itself it replaces the first
                // one, as with cb 1.
                sOne[cb - 1 - (i * 7) % cb] = '<';
                values.push_back(sOne);
            }
        // Each byte takes its longest escape in text, so the output fills the most that was
        // allowed for it.
        values.push_back(std::string(cb, '"'));
        // This and the next value matter in place 3, where one scheme is kept and the other makes
        // the whole value be replaced, with rests of every length behind them.
        values.push_back("https://" + s);
        values.push_back("javascript:" + s);
    }
    // Counts in an int, since a char could never reach 256 and the loop would not end. Byte 0 is
    // among the values.
    for (int ch = 0; ch < 256; ch++)
        values.push_back(std::string(1, static_cast<char>(ch)));
    // Over 16 MiB at most in text, so put in a buffer of the size counted first.
    for (const char *sz : { "", "<", "x<x", "xxxxxxxxxxxxxxx&" })
        values.push_back(std::string(3 << 20, 'x') + sz);
    for (int iPlace = 1; iPlace <= 4; iPlace++) {
        // The one value has index 0, so its entry is the place number alone.
        const unsigned long aiTable[] = { static_cast<unsigned long>(iPlace), 7 };
        for (const std::string &s : values) {
            // With a single value there is no struct: the Text itself is what PrintHoles is
            // pointed at, and its offset is 0.
            rt::Text text(s);
            const size_t aiOffsets[] = { 0 };
            std::ostringstream out;
            rt::PrintHoles(out, apchBlocks, acbBlocks, aiTable, rt::Shapes(), &text, aiOffsets);
            // Stops at the first mismatch. More than 19,000 values go through four places, so a
            // single mistake in the escapes could otherwise report thousands of failures.
            ASSERT_TRUE(out.str() == Escaped(s, iPlace)) << "place " << iPlace << ": " << s;
        }
    }
}

TEST(Runtime, Lookup)
{
    for (const rt::File &file : FILES) {
        // Compares addresses, not contents: the lookup has to give back the folder's own entry.
        // The next check shows that one leading slash is optional.
        EXPECT_EQ(Find(file.path), &file);
        EXPECT_EQ(Find(("/" + std::string(file.path)).c_str()), &file);
    }
    // Near misses: a cut name, a trailing slash, another case, folders, and a variant's path.
    // Variants hang off their file and are not in the index, so they can't be asked for by name.
    for (const char *sz : { "", "/", "a.tx", "a.txt/", "A.txt", "img", "nope/index.html", "a.txt.gz", "b/d" })
        EXPECT_EQ(Find(sz), nullptr) << sz;
    EXPECT_EQ(Find(static_cast<const char *>(nullptr)), nullptr);
    // The length bounds the path: 5 makes this "a.txt", although the string goes on.
    EXPECT_EQ(Find("a.txtx", 5), &FILES[1]);
    EXPECT_EQ(Find("/\xc3\xbc.html"), &FILES[9]);
}

// A response as a line: the status, each header, Location, Content-Range
// and Content-Length where it has them, then the body: its path, and where
// it starts and how long it is where that is not the whole file.
std::string Said(const rt::Response &r)
{
    // The order of the parts is fixed here, and the expected strings of the tables below rely on
    // it to the space.
    std::string s = std::to_string(r.status);
    // The list of headers ends at the first entry with a null name.
    for (int i = 0; r.headers[i].name != nullptr; i++)
        s += std::string(" ") + r.headers[i].name + "=" + r.headers[i].value;
    // The redirect's address comes in two pieces, the folder's location and the query of the
    // request, which have to be joined: "/docs/" and "?q=1".
    if (r.location != nullptr)
        s += std::string(" Location=") + r.location + r.query;
    if (r.range[0] != '\0')
        s += std::string(" Content-Range=") + r.range;
    // Whether a length is sent is a flag of its own, because 0 is a real length: a 301 says
    // Content-Length=0, while a 304 says none.
    if (r.sized)
        s += " Content-Length=" + std::to_string(r.length);
    // A dash stands for no body. A HEAD shows one next to the full Content-Length of the file.
    s += std::string(" ") + (r.body != nullptr ? r.body->path : "-");
    // A slice is written as offset and length, so bytes 7 to 9 are "@7+3". A range that covers the
    // whole file gets no such suffix, though its status is 206.
    if (r.body != nullptr && (r.offset != 0 || r.length != r.body->size))
        s += "@" + std::to_string(r.offset) + "+" + std::to_string(r.length);
    return s;
}

// The headers of a 200 of a.txt as it is, and of index.html.
#define A_TXT "Content-Type=text/plain ETag=\"a1\" Vary=Accept-Encoding Cache-Control=no-cache Accept-Ranges=bytes"
// Has no Vary, unlike a.txt, because index.html has no variants to choose from.
#define INDEX "Content-Type=text/html ETag=\"i1\" Cache-Control=no-cache Accept-Ranges=bytes"
// The gzip variant keeps the type of the file it stands for but carries a tag of its own, so a
// cached plain copy is not confirmed by it.
#define GZ_TXT "Content-Type=text/plain Content-Encoding=gzip ETag=\"g1\" Vary=Accept-Encoding Cache-Control=no-cache " \
               "Accept-Ranges=bytes"

struct RespondCase {
    // In order: method, target, Accept-Encoding, If-None-Match, Range, If-Range. A null is a
    // header that was not sent.
    rt::Request request;
    const char *szSaid;
};

// The cases pin which check wins. A bad target gives 400 before the method is looked at, and an
// unknown path gives 404 even for POST. The variant is chosen before tags and ranges, so
// "bytes=2-" with gzip is 2-6 of 7, not of 10. A matching If-None-Match gives 304 despite a range,
// and a failed If-Range sends the whole file even where the range alone would give 416. A null
// method counts as GET, an empty one does not.
const RespondCase RESPOND_CASES[] = {
    // Paths, folders and their index pages.
    { { "GET", "/", nullptr, nullptr, nullptr, nullptr }, "200 " INDEX " Content-Length=1 index.html" },
    { { nullptr, "/index.html?x=1#y", nullptr, nullptr, nullptr, nullptr }, "200 " INDEX " Content-Length=1 index.html" },
    { { "GET", "/docs/", nullptr, nullptr, nullptr, nullptr },
      "200 Content-Type=text/html ETag=\"d1\" Cache-Control=no-cache Accept-Ranges=bytes Content-Length=1 docs/index.html" },
    { { "GET", "/docs", nullptr, nullptr, nullptr, nullptr }, "301 Location=/docs/ Content-Length=0 -" },
    { { "GET", "/docs?q=1&r=%2F", nullptr, nullptr, nullptr, nullptr }, "301 Location=/docs/?q=1&r=%2F Content-Length=0 -" },
    { { "GET", "/docs?q=1#f", nullptr, nullptr, nullptr, nullptr }, "301 Location=/docs/ Content-Length=0 -" },
    { { "HEAD", "/img?x", nullptr, nullptr, nullptr, nullptr }, "301 Location=/img/?x Content-Length=0 -" },
    { { "GET", "/b/d", nullptr, nullptr, nullptr, nullptr }, "301 Location=/b/d/ Content-Length=0 -" },
    { { "GET", "/im", nullptr, nullptr, nullptr, nullptr },
      "404 Content-Type=text/html Cache-Control=no-cache Content-Length=1 404.html" },
    { { "GET", "/img/", nullptr, nullptr, "bytes=0-0", nullptr },
      "404 Content-Type=text/html Cache-Control=no-cache Content-Length=1 404.html" },
    { { "GET", "/img/x.png", nullptr, nullptr, nullptr, nullptr },
      "200 Content-Type=image/png ETag=\"p1\" Cache-Control=no-cache Accept-Ranges=bytes Content-Length=1 img/x.png" },
    { { "GET", "/a/../img/./x.png", nullptr, nullptr, nullptr, nullptr },
      "200 Content-Type=image/png ETag=\"p1\" Cache-Control=no-cache Accept-Ranges=bytes Content-Length=1 img/x.png" },
    { { "GET", "/sp%20ace.txt", nullptr, nullptr, nullptr, nullptr },
      "200 Content-Type=text/plain ETag=\"s1\" Cache-Control=no-cache Accept-Ranges=bytes Content-Length=1 sp ace.txt" },
    { { "GET", "/%61.txt", nullptr, nullptr, nullptr, nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    // The absolute form: its path, or "/" where it has none.
    { { "GET", "http://example.com/a.txt", nullptr, nullptr, nullptr, nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "HTTPS://example.com:8080", nullptr, nullptr, nullptr, nullptr }, "200 " INDEX " Content-Length=1 index.html" },
    { { "GET", "http://example.com?x=1", nullptr, nullptr, nullptr, nullptr }, "200 " INDEX " Content-Length=1 index.html" },
    { { "GET", "http://h/docs?x=1", nullptr, nullptr, nullptr, nullptr }, "301 Location=/docs/?x=1 Content-Length=0 -" },
    { { "GET", "http://h/../a.txt", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "ftp://h/a.txt", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "http:/a.txt", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "OPTIONS", "*", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "CONNECT", "example.com:443", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    // Targets that are refused.
    { { "GET", "/../a.txt", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "/a%00", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "/a%5c", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "/a\\b", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "/a%2", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "a.txt", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", "", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    { { "GET", nullptr, nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    // Variants and revalidation.
    { { "GET", "/a.txt", "gzip", nullptr, nullptr, nullptr }, "200 " GZ_TXT " Content-Length=7 a.txt.gz" },
    { { "GET", "/a.txt", "gzip;q=0", nullptr, nullptr, nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", "gzip;q=0.5, br", nullptr, nullptr, nullptr },
      "200 Content-Type=text/plain Content-Encoding=br ETag=\"b1\" Vary=Accept-Encoding Cache-Control=no-cache "
      "Accept-Ranges=bytes Content-Length=1 a.txt.br" },
    { { "GET", "/a.txt", "br;q=0.5, gzip", nullptr, nullptr, nullptr }, "200 " GZ_TXT " Content-Length=7 a.txt.gz" },
    { { "GET", "/a.txt", "gzip", "\"g1\"", nullptr, nullptr }, "304 ETag=\"g1\" Vary=Accept-Encoding Cache-Control=no-cache -" },
    { { "HEAD", "/a.txt", "gzip", "W/\"g1\"", nullptr, nullptr },
      "304 ETag=\"g1\" Vary=Accept-Encoding Cache-Control=no-cache -" },
    { { "GET", "/a.txt", nullptr, "\"g1\"", nullptr, nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, "\"a1\"", "bytes=0-1", nullptr },
      "304 ETag=\"a1\" Vary=Accept-Encoding Cache-Control=no-cache -" },
    // Methods: HEAD is a GET without its body; others are not allowed where GET finds something.
    { { "HEAD", "/a.txt", nullptr, nullptr, nullptr, nullptr }, "200 " A_TXT " Content-Length=10 -" },
    { { "HEAD", "/a.txt", nullptr, nullptr, "bytes=0-1", nullptr }, "200 " A_TXT " Content-Length=10 -" },
    { { "HEAD", "/nope", nullptr, nullptr, nullptr, nullptr }, "404 Content-Type=text/html Cache-Control=no-cache Content-Length=1 -" },
    { { "POST", "/a.txt", nullptr, nullptr, nullptr, nullptr }, "405 Allow=GET, HEAD Content-Length=0 -" },
    { { "DELETE", "/", nullptr, nullptr, nullptr, nullptr }, "405 Allow=GET, HEAD Content-Length=0 -" },
    { { "PUT", "/docs", nullptr, nullptr, nullptr, nullptr }, "405 Allow=GET, HEAD Content-Length=0 -" },
    { { "get", "/a.txt", nullptr, nullptr, nullptr, nullptr }, "405 Allow=GET, HEAD Content-Length=0 -" },
    { { "GETS", "/a.txt", nullptr, nullptr, nullptr, nullptr }, "405 Allow=GET, HEAD Content-Length=0 -" },
    { { "", "/a.txt", nullptr, nullptr, nullptr, nullptr }, "405 Allow=GET, HEAD Content-Length=0 -" },
    { { "POST", "/nope", nullptr, nullptr, nullptr, nullptr },
      "404 Content-Type=text/html Cache-Control=no-cache Content-Length=1 404.html" },
    { { "POST", "/../x", nullptr, nullptr, nullptr, nullptr }, "400 Content-Length=0 -" },
    // Ranges: one gets a 206 of its slice, of the variant sent where one is.
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", nullptr },
      "206 " A_TXT " Content-Range=bytes 0-3/10 Content-Length=4 a.txt@0+4" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=7-", nullptr },
      "206 " A_TXT " Content-Range=bytes 7-9/10 Content-Length=3 a.txt@7+3" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=-2", nullptr },
      "206 " A_TXT " Content-Range=bytes 8-9/10 Content-Length=2 a.txt@8+2" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=-20", nullptr },
      "206 " A_TXT " Content-Range=bytes 0-9/10 Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=5-99999999999999999999999", nullptr },
      "206 " A_TXT " Content-Range=bytes 5-9/10 Content-Length=5 a.txt@5+5" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=3-10", nullptr },
      "206 " A_TXT " Content-Range=bytes 3-9/10 Content-Length=7 a.txt@3+7" },
    { { "GET", "/a.txt", nullptr, nullptr, "Bytes= 9-9 ,", nullptr },
      "206 " A_TXT " Content-Range=bytes 9-9/10 Content-Length=1 a.txt@9+1" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-0", nullptr },
      "206 " A_TXT " Content-Range=bytes 0-0/10 Content-Length=1 a.txt@0+1" },
    { { "GET", "/a.txt", "gzip", nullptr, "bytes=2-", nullptr },
      "206 " GZ_TXT " Content-Range=bytes 2-6/7 Content-Length=5 a.txt.gz@2+5" },
    { { "GET", "/b/c.html", nullptr, nullptr, "bytes=3-6", nullptr },
      "206 Content-Type=text/html ETag=\"c1\" Cache-Control=no-cache Accept-Ranges=bytes Content-Range=bytes 3-6/10 "
      "Content-Length=4 b/c.html@3+4" },
    // Past the end: 416, with the length.
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=10-", nullptr },
      "416 Vary=Accept-Encoding Content-Range=bytes */10 Content-Length=0 -" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=99999999999999999999999-", nullptr },
      "416 Vary=Accept-Encoding Content-Range=bytes */10 Content-Length=0 -" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=-0", nullptr },
      "416 Vary=Accept-Encoding Content-Range=bytes */10 Content-Length=0 -" },
    { { "GET", "/a.txt", "gzip", nullptr, "bytes=7-7", nullptr },
      "416 Vary=Accept-Encoding Content-Range=bytes */7 Content-Length=0 -" },
    // Ignored: the whole 200.
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-1,4-5", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-1,10-", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=5-4", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=99999999999999999999999-99999999999999999999998", nullptr },
      "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=00002-00010", nullptr },
      "206 " A_TXT " Content-Range=bytes 2-9/10 Content-Length=8 a.txt@2+8" },
    { { "GET", "/a.txt", nullptr, nullptr, "items=0-1", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=-", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=1", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=1-2x", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=1 -2", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=+1-2", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes 0-1", nullptr }, "200 " A_TXT " Content-Length=10 a.txt" },
    // If-Range: the strong tag of what is sent serves the range; anything else, the whole.
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "\"a1\"" },
      "206 " A_TXT " Content-Range=bytes 0-3/10 Content-Length=4 a.txt@0+4" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "\"a1\"  \t" },
      "206 " A_TXT " Content-Range=bytes 0-3/10 Content-Length=4 a.txt@0+4" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "\"a1\"                  x" }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "\"a2\"" }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "W/\"a1\"" }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "\"a1" }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "\"a1\"x" }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "" }, "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=0-3", "Sat, 01 Jan 2000 00:00:00 GMT" },
      "200 " A_TXT " Content-Length=10 a.txt" },
    { { "GET", "/a.txt", "gzip", nullptr, "bytes=0-3", "\"a1\"" }, "200 " GZ_TXT " Content-Length=7 a.txt.gz" },
    { { "GET", "/a.txt", "gzip", nullptr, "bytes=0-3", "\"g1\"" },
      "206 " GZ_TXT " Content-Range=bytes 0-3/7 Content-Length=4 a.txt.gz@0+4" },
    { { "GET", "/a.txt", nullptr, nullptr, "bytes=10-", "\"a2\"" }, "200 " A_TXT " Content-Length=10 a.txt" },
};

TEST(Runtime, Responses)
{
    // The message replaces nulls by a dash, as streaming a null char pointer is undefined.
    for (const RespondCase &c : RESPOND_CASES)
        EXPECT_EQ(Said(rt::Respond(SITE, c.request)), c.szSaid)
            << (c.request.method ? c.request.method : "-") << " " << (c.request.target ? c.request.target : "-") << " "
            << (c.request.range ? c.request.range : "-");
    // The GET of before, by its target and two headers.
    EXPECT_EQ(Said(rt::Respond(SITE, "/a.txt", "gzip", nullptr)), "200 " GZ_TXT " Content-Length=7 a.txt.gz");
    // The short form takes a null target as the full one does: a 400, not a crash.
    EXPECT_EQ(Said(rt::Respond(SITE, nullptr, nullptr, nullptr)), "400 Content-Length=0 -");
}

// A response copied, and the first kept no longer, still says the same.
TEST(Runtime, ResponseCopied)
{
    rt::Request request = { "GET", "/docs?q=1", nullptr, nullptr, nullptr, nullptr };
    // On the heap, so that its life can end before that of the copy.
    rt::Response *pFirst = new rt::Response(rt::Respond(SITE, request));
    rt::Response copy = *pFirst;
    // Overwrites the first response before it is freed. If the copy still pointed into it, Said
    // would read x's and not old bytes that happen to be intact. This relies on a destructor that
    // uses no member, and the cast keeps compilers from warning about the fill.
    std::memset(static_cast<void *>(pFirst), 'x', sizeof *pFirst);
    delete pFirst;
    EXPECT_EQ(Said(copy), "301 Location=/docs/?q=1 Content-Length=0 -");
    request.target = "/a.txt";
    request.range = "bytes=1-2";
    pFirst = new rt::Response(rt::Respond(SITE, request));
    // The first half tests the copy constructor, this one assignment, onto a response that still
    // holds a redirect. Its location must be gone afterwards and the Content-Range text must have
    // come along.
    copy = *pFirst;
    std::memset(static_cast<void *>(pFirst), 'x', sizeof *pFirst);
    delete pFirst;
    EXPECT_EQ(Said(copy), "206 " A_TXT " Content-Range=bytes 1-2/10 Content-Length=2 a.txt@1+2");
}

// The body's bytes, from data or across blocks.
TEST(Runtime, Bodies)
{
    // b/c.html has no data pointer, just the blocks "01234" and "56789". Bytes 3-6 therefore join
    // "34" and "56", "5-" starts exactly on the second block, and "-6" starts on the last byte of
    // the first. An unknown path writes the body of 404.html.
    struct {
        const char *szPath;
        const char *szRange;
        const char *szBody;
    } const aCases[] = {
        { "/a.txt", nullptr, "0123456789" },   { "/a.txt", "bytes=3-5", "345" }, { "/b/c.html", nullptr, "0123456789" },
        { "/b/c.html", "bytes=3-6", "3456" }, { "/b/c.html", "bytes=5-", "56789" }, { "/b/c.html", "bytes=-6", "456789" },
        { "/b/c.html", "bytes=4-4", "4" },     { "/nope", nullptr, "x" },
    };
    for (const auto &c : aCases) {
        rt::Request request = { "GET", c.szPath, nullptr, nullptr, c.szRange, nullptr };
        std::ostringstream out;
        rt::Write(out, rt::Respond(SITE, request));
        EXPECT_EQ(out.str(), c.szBody) << c.szPath << " " << (c.szRange ? c.szRange : "");
    }
    // A run ends where its block ends.
    struct {
        const rt::File *pFile;
        // Counts from the start of the file, not of a block: 7 is the third byte of the second
        // block, which gives "789".
        unsigned long iOffset;
        const char *szRun;
    } const aRuns[] = { { &FILES[2], 7, "789" }, { &FILES[2], 2, "234" }, { &FILES[2], 5, "56789" },
                        { &FILES[1], 2, "23456789" } };
    // Offset 5 is the border between the blocks and must give the second one, not an empty run at
    // the end of the first, or a caller that steps from run to run would never get on. A file held
    // in one piece runs to its end.
    for (const auto &c : aRuns) {
        unsigned long cb = 0;
        const char *p = rt::Run(*c.pFile, c.iOffset, &cb);
        // Uses the length that Run reported, since a run may stop where the file goes on.
        EXPECT_EQ(std::string(p, cb), c.szRun) << c.pFile->path << " " << c.iOffset;
    }
}

TEST(Runtime, FilesUnderAFolder)
{
    // A half-open pair into the site's array of file pointers, so the difference is the number of
    // files. One pair is enough because the array is sorted by path, which keeps the files of a
    // folder next to each other.
    const rt::File *const *pBegin = nullptr;
    const rt::File *const *pEnd = nullptr;
    // Slashes around the folder's name make no difference, not even two at the end.
    for (const char *sz : { "img", "/img/", "img//" }) {
        rt::Bounds(SITE, sz, &pBegin, &pEnd);
        ASSERT_EQ(pEnd - pBegin, 1) << sz;
        EXPECT_EQ(*pBegin, &FILES[6]);
    }
    // Takes in subfolders: b/c.html, b/d/e.css and b/index.html.
    rt::Bounds(SITE, "b", &pBegin, &pEnd);
    EXPECT_EQ(pEnd - pBegin, 3);
    // The empty name is the top folder, so all ten files are in it.
    rt::Bounds(SITE, "", &pBegin, &pEnd);
    EXPECT_EQ(pEnd - pBegin, 10);
    // Only whole folder names count: "im" begins "img" but is no folder, and the pair comes back
    // empty.
    rt::Bounds(SITE, "im", &pBegin, &pEnd);
    EXPECT_EQ(pEnd - pBegin, 0);
}

}  // namespace
