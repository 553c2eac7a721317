// Made by coutify-page: the bytes that site::PrintHoles prints, and where its holes stand.
// Like the page, they carry no license of coutify's.
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Woverlength-strings"
#endif
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
namespace site {
namespace coutify_PrintHoles {
extern const char *const apchBlocks[];
extern const unsigned long acbBlocks[];
extern const unsigned long aiTable[];
static const char achBlock0[] = ""
"<!doctype html>\n"
"<title>"
;
static const char achBlock1[] = ""
"</title>\n"
"<a href=\""
;
static const char achBlock2[] = ""
"\">home</a>\n"
"<p>"
;
static const char achBlock3[] = ""
"</p>\n"
;
const char *const apchBlocks[] = {
    achBlock0,
    achBlock1,
    achBlock2,
    achBlock3,
};
const unsigned long acbBlocks[] = {
    sizeof achBlock0 - 1,
    sizeof achBlock1 - 1,
    sizeof achBlock2 - 1,
    sizeof achBlock3 - 1,
};
// What follows each block: a value, its index times 8 and its place (1
// text, 2 escaped text, 3 a URL's start, 4 later in a URL), nothing (0), or the end (7).
const unsigned long aiTable[] = {
    2,
    11,
    17,
    7,
};
}  // namespace coutify_PrintHoles
}
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
