// Made by coutify-page: the bytes that site::PrintParts prints, and where its holes stand.
// Like the page, they carry no license of coutify's.
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Woverlength-strings"
#endif
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
namespace site {
namespace coutify_PrintParts {
extern const char *const apchBlocks[];
extern const unsigned long acbBlocks[];
extern const unsigned long aiTable[];
static const char achBlock0[] = ""
"<!doctype html>\n"
"<title>"
;
static const char achBlock1[] = ""
"</title>\n"
"<ul>\n"
;
static const char achBlock2[] = ""
"<li><a href=\""
;
static const char achBlock3[] = ""
"\">"
;
static const char achBlock4[] = ""
"</a>"
;
static const char achBlock5[] = ""
" <em>"
;
static const char achBlock6[] = ""
"</em>"
;
static const char achBlock7[] = ""
"</li>\n"
;
static const char achBlock8[] = ""
"</ul>\n"
;
const char *const apchBlocks[] = {
    achBlock0,
    achBlock1,
    achBlock2,
    achBlock3,
    achBlock4,
    achBlock5,
    achBlock6,
    achBlock7,
    achBlock8,
};
const unsigned long acbBlocks[] = {
    sizeof achBlock0 - 1,
    sizeof achBlock1 - 1,
    sizeof achBlock2 - 1,
    sizeof achBlock3 - 1,
    sizeof achBlock4 - 1,
    sizeof achBlock5 - 1,
    sizeof achBlock6 - 1,
    sizeof achBlock7 - 1,
    sizeof achBlock8 - 1,
};
// What follows each block: a value, its index times 8 and its place (1
// text, 2 escaped text, 3 a URL's start, 4 later in a URL), nothing (0), or the end (7).
const unsigned long aiTable[] = {
    2,
    5,
    3,
    9,
    13,
    1,
    6,
    6,
    7,
};
}  // namespace coutify_PrintParts
}
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
