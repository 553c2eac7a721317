// The runtime that generated files carry, as itself: the weights, the tag
// matcher, the path cleaner, the escapes and the lookup on hand-made inputs,
// and Respond over a small hand-made folder.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hand_folder.h"
#include "runtime/values.h"

namespace {

namespace rt = coutify::vX_Y;

struct WeightCase {
    const char *szAccept;
    const char *szCoding;
    int iWeight;
};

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

struct MatchCase {
    const char *szIfNoneMatch;
    const char *szEtag;
    bool fMatches;
};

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

struct CleanCase {
    const char *szTarget;
    const char *szPath;
    bool fFolder;
    bool fAbove;
};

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
        char ach[64];
        bool fFolder = false, fAbove = false;
        std::size_t cb = rt::Clean(c.szTarget, std::strlen(c.szTarget), ach, sizeof ach, &fFolder, &fAbove);
        EXPECT_EQ(std::string(ach + sizeof ach - cb, cb), c.szPath) << c.szTarget;
        EXPECT_EQ(fFolder, c.fFolder) << c.szTarget;
        EXPECT_EQ(fAbove, c.fAbove) << c.szTarget;
    }
}

// What a value prints as in the place iPlace.
std::string Printed(const rt::Value &value, unsigned long iPlace)
{
    std::string s(rt::PutValue(value, iPlace, rt::Buffer()), '\0');
    if (!s.empty()) {
        EXPECT_EQ(rt::PutValue(value, iPlace, &s[0]), s.size());
    }
    return s;
}

TEST(Runtime, Escapes)
{
    EXPECT_EQ(Printed(rt::Text("<a href=\"x\">Tom & 'Jerry'</a>"), 1),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
    EXPECT_EQ(Printed(rt::Text(rt::Html("<b>bold</b>")), 1), "<b>bold</b>");
    EXPECT_EQ(Printed(rt::Plain("\"x\""), 2), "&quot;x&quot;");
    EXPECT_EQ(Printed(rt::Plain("a b/\xc3\xa9-._~"), 4), "a%20b%2F%C3%A9-._~");
    EXPECT_EQ(Printed(rt::Url("javascript:alert(1)"), 3), "about:invalid#coutify");
    EXPECT_EQ(Printed(rt::Url("https://x.example/?a=1&b=2"), 3), "https://x.example/?a=1&amp;b=2");
    EXPECT_EQ(Printed(rt::Text(0), 1), "0");
    EXPECT_EQ(Printed(rt::Text(-5), 1), "-5");
    EXPECT_EQ(Printed(rt::Text(18446744073709551615ULL), 1), "18446744073709551615");
    EXPECT_EQ(Printed(rt::Text(static_cast<long long>(-9223372036854775807LL - 1)), 1), "-9223372036854775808");
    EXPECT_EQ(Printed(rt::Text(std::string("a\0b", 3)), 1), std::string("a\0b", 3));
    EXPECT_EQ(Printed(rt::Text(static_cast<const char *>(nullptr)), 1), "");
}

struct UrlCase {
    const char *szUrl;
    bool fSafe;
};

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

TEST(Runtime, Lookup)
{
    for (const rt::File &file : FILES) {
        EXPECT_EQ(Find(file.path), &file);
        EXPECT_EQ(Find(("/" + std::string(file.path)).c_str()), &file);
    }
    for (const char *sz : { "", "/", "a.tx", "a.txt/", "A.txt", "img", "nope/index.html", "a.txt.gz", "b/d" })
        EXPECT_EQ(Find(sz), nullptr) << sz;
    EXPECT_EQ(Find(static_cast<const char *>(nullptr)), nullptr);
    EXPECT_EQ(Find("a.txtx", 5), &FILES[1]);
    EXPECT_EQ(Find("/\xc3\xbc.html"), &FILES[9]);
}

// A response as a line: the status, then each header, then the body's path.
std::string Said(const rt::Response &r)
{
    std::string s = std::to_string(r.status);
    for (int i = 0; r.headers[i].name != nullptr; i++)
        s += std::string(" ") + r.headers[i].name + "=" + r.headers[i].value;
    return s + " " + (r.body != nullptr ? r.body->path : "-");
}

struct RespondCase {
    const char *szTarget;
    const char *szAccept;
    const char *szIfNoneMatch;
    const char *szSaid;
};

const RespondCase RESPOND_CASES[] = {
    { "/", nullptr, nullptr, "200 Content-Type=text/html ETag=\"i1\" Cache-Control=no-cache index.html" },
    { "/index.html?x=1#y", nullptr, nullptr, "200 Content-Type=text/html ETag=\"i1\" Cache-Control=no-cache index.html" },
    { "/a.txt", "gzip", nullptr,
      "200 Content-Type=text/plain Content-Encoding=gzip ETag=\"g1\" Vary=Accept-Encoding Cache-Control=no-cache a.txt.gz" },
    { "/a.txt", "gzip;q=0", nullptr,
      "200 Content-Type=text/plain ETag=\"a1\" Vary=Accept-Encoding Cache-Control=no-cache a.txt" },
    { "/a.txt", "gzip;q=0.5, br", nullptr,
      "200 Content-Type=text/plain Content-Encoding=br ETag=\"b1\" Vary=Accept-Encoding Cache-Control=no-cache a.txt.br" },
    { "/a.txt", "br;q=0.5, gzip", nullptr,
      "200 Content-Type=text/plain Content-Encoding=gzip ETag=\"g1\" Vary=Accept-Encoding Cache-Control=no-cache a.txt.gz" },
    { "/a.txt", nullptr, nullptr, "200 Content-Type=text/plain ETag=\"a1\" Vary=Accept-Encoding Cache-Control=no-cache a.txt" },
    { "/a.txt", "gzip", "\"g1\"", "304 ETag=\"g1\" Vary=Accept-Encoding Cache-Control=no-cache -" },
    { "/a.txt", nullptr, "\"g1\"", "200 Content-Type=text/plain ETag=\"a1\" Vary=Accept-Encoding Cache-Control=no-cache a.txt" },
    { "/docs/", nullptr, nullptr, "200 Content-Type=text/html ETag=\"d1\" Cache-Control=no-cache docs/index.html" },
    { "/docs", nullptr, nullptr, "301 Location=/docs/ -" },
    { "/img", nullptr, nullptr, "301 Location=/img/ -" },
    { "/im", nullptr, nullptr, "404 Content-Type=text/html Cache-Control=no-cache 404.html" },
    { "/img/", nullptr, nullptr, "404 Content-Type=text/html Cache-Control=no-cache 404.html" },
    { "/img/x.png", nullptr, nullptr, "200 Content-Type=image/png ETag=\"p1\" Cache-Control=no-cache img/x.png" },
    { "/a/../img/./x.png", nullptr, nullptr, "200 Content-Type=image/png ETag=\"p1\" Cache-Control=no-cache img/x.png" },
    { "/b/d", nullptr, nullptr, "301 Location=/b/d/ -" },
    { "/b/", nullptr, nullptr, "200 Content-Type=text/html ETag=\"i2\" Cache-Control=no-cache b/index.html" },
    { "/sp%20ace.txt", nullptr, nullptr, "200 Content-Type=text/plain ETag=\"s1\" Cache-Control=no-cache sp ace.txt" },
    { "/%61.txt", nullptr, nullptr, "200 Content-Type=text/plain ETag=\"a1\" Vary=Accept-Encoding Cache-Control=no-cache a.txt" },
    { "/../a.txt", nullptr, nullptr, "400 -" },
    { "/a%00", nullptr, nullptr, "400 -" },
    { "/a%5c", nullptr, nullptr, "400 -" },
    { "/a\\b", nullptr, nullptr, "400 -" },
    { "/a%2", nullptr, nullptr, "400 -" },
    { "a.txt", nullptr, nullptr, "400 -" },
    { "", nullptr, nullptr, "400 -" },
};

TEST(Runtime, Responses)
{
    for (const RespondCase &c : RESPOND_CASES)
        EXPECT_EQ(Said(rt::Respond(SITE, c.szTarget, c.szAccept, c.szIfNoneMatch)), c.szSaid) << c.szTarget;
    EXPECT_EQ(Said(rt::Respond(SITE, nullptr, nullptr, nullptr)), "400 -");
}

TEST(Runtime, FilesUnderAFolder)
{
    const rt::File *const *pBegin = nullptr;
    const rt::File *const *pEnd = nullptr;
    for (const char *sz : { "img", "/img/", "img//" }) {
        rt::Bounds(SITE, sz, &pBegin, &pEnd);
        ASSERT_EQ(pEnd - pBegin, 1) << sz;
        EXPECT_EQ(*pBegin, &FILES[6]);
    }
    rt::Bounds(SITE, "b", &pBegin, &pEnd);
    EXPECT_EQ(pEnd - pBegin, 3);
    rt::Bounds(SITE, "", &pBegin, &pEnd);
    EXPECT_EQ(pEnd - pBegin, 10);
    rt::Bounds(SITE, "im", &pBegin, &pEnd);
    EXPECT_EQ(pEnd - pBegin, 0);
}

}  // namespace
