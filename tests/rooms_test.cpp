// coutify-page's globs and MIME types against tables of cases.
#include <string>

#include <gtest/gtest.h>

#include "page/folder.h"
#include "page/page.h"

namespace {

struct GlobCase {
    const char *szPattern;
    const char *szPath;
    bool fFolder;
    bool fExcluded;
};

const GlobCase GLOB_CASES[] = {
    // A pattern without '/' is a name, at any depth.
    { "*.map", "app.js.map", false, true },
    { "*.map", "js/app.js.map", false, true },
    { "*.js", "data.json", false, false },
    { "*.js", "js/app.js", false, true },
    { "*.MAP", "app.map", false, false },
    { "node_modules", "web/node_modules", true, true },
    { "x", "ax", false, false },
    { "x", "xa", false, false },
    // One with a '/' is the path from the top.
    { "js/*.map", "js/app.js.map", false, true },
    { "js/*.map", "web/js/app.js.map", false, false },
    { "js/*", "js/a/b.map", false, false },
    { "/private", "private", true, true },
    { "/private", "docs/private", true, false },
    { "/index.html", "index.html", false, true },
    // A trailing '/' matches a folder alone.
    { "drafts/", "drafts", true, true },
    { "drafts/", "drafts", false, false },
    { "drafts/", "site/drafts", true, true },
    { "site/drafts/", "site/drafts", true, true },
    // "**/" is zero or more folders, a trailing "/**" all below.
    { "**/*.map", "app.map", false, true },
    { "**/*.map", "a/b/c.map", false, true },
    { "**/drafts", "drafts", true, true },
    { "a/**/b", "a/b", false, true },
    { "a/**/b", "a/x/y/b", false, true },
    { "a/**/b", "a/xb", false, false },
    { "a/**/b", "a/x/yb", false, false },
    { "js/**", "js/a/b.map", false, true },
    { "js/**", "js", true, false },
    { "**", "anything", false, true },
    // * and ? never take a '/'.
    { "?.txt", "a.txt", false, true },
    { "?.txt", "ab.txt", false, false },
    { "x/a?b", "x/a/b", false, false },
    { "x/a*b", "x/a/c/b", false, false },
    { "a*b*c", "aXbYc", false, true },
    { "a*b*c", "aXbY", false, false },
    // Brackets are bytes like others.
    { "[br].txt", "[br].txt", false, true },
    { "[br].txt", "b.txt", false, false },
    // Many stars on a long name that almost matches: the time stays linear.
    { "*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false },
    { "**/**/**/**/**/**/**/x", "a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/y", false, false },
    { "", "a", false, false },
};

TEST(Glob, Table)
{
    for (const GlobCase &c : GLOB_CASES) {
        const char *apsz[] = { c.szPattern };
        EXPECT_EQ(IsExcluded(apsz, 1, c.szPath, c.fFolder), c.fExcluded)
            << c.szPattern << " on " << c.szPath << (c.fFolder ? " (a folder)" : "");
    }
}

TEST(Glob, AnyOfMany)
{
    const char *apsz[] = { "*.map", "drafts/", "/secret.txt" };
    EXPECT_TRUE(IsExcluded(apsz, 3, "secret.txt", false));
    EXPECT_FALSE(IsExcluded(apsz, 3, "a/secret.txt", false));
    EXPECT_FALSE(IsExcluded(apsz, 0, "a.map", false));
}

TEST(Mime, Table)
{
    const char *const aszCases[][2] = {
        { "index.html", "text/html" }, { "STYLE.CSS", "text/css" }, { "a/b.json", "application/json" },
        { "app.js", "text/javascript" }, { "app.mjs", "text/javascript" }, { "font.woff2", "font/woff2" },
        { "font.woff", "font/woff" }, { "logo.svg", "image/svg+xml" }, { "subs.vtt", "text/vtt" },
        { "page.xhtml", "application/xhtml+xml" }, { "cal.ics", "text/calendar" }, { "c.yaml", "application/yaml" },
        { "c.yml", "application/yaml" }, { "c.toml", "application/toml" }, { "a.apng", "image/apng" },
        { "a.jxl", "image/jxl" }, { "a.tar.gz", "application/gzip" }, { "README", "application/octet-stream" },
        { "css.d/file", "application/octet-stream" }, { "a.jsx", "application/octet-stream" },
        { "a.j", "application/octet-stream" }, { "a.", "application/octet-stream" },
    };
    for (const auto &c : aszCases)
        EXPECT_STREQ(Mime(c[0]), c[1]) << c[0];
}

// The files that -z compresses, by their path's MIME type: text, scripts,
// data, SVG, wasm and the uncompressed images and fonts, and nothing else.
TEST(Compressible, Table)
{
    const char *const aszYes[] = { "a.html", "a.css", "a.js", "a.mjs", "a.json", "a.map", "a.jsonld", "a.webmanifest",
                                   "a.xml", "a.atom", "a.xhtml", "a.svg", "a.txt", "a.md", "a.csv", "a.vtt",
                                   "a.wasm", "a.ico", "a.bmp", "a.ttf", "a.otf" };
    const char *const aszNo[] = { "a.png", "a.jpg", "a.gif", "a.webp", "a.avif", "a.woff", "a.woff2", "a.pdf",
                                  "a.zip", "a.gz", "a.br", "a.mp4", "a.yaml", "a.toml", "a.bin", "README" };
    for (const char *sz : aszYes)
        EXPECT_TRUE(IsCompressible(Mime(sz))) << sz;
    for (const char *sz : aszNo)
        EXPECT_FALSE(IsCompressible(Mime(sz))) << sz;
}

}  // namespace
