// Made by coutify-page: the bytes that site::PrintPage prints.
// Like the page, they carry no license of coutify's.
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Woverlength-strings"
#endif
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
namespace site {
namespace coutify_PrintPage {
extern const char *const apchBlocks[];
extern const unsigned long acbBlocks[];
static const char achBlock0[] = ""
"<!doctype html>\n"
"<title>A \"page\"</title>\n"
"<p>caf\303\251 \\ back</p>\n"
;
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
const char *const apchBlocks[] = {
    achBlock0,
};
const unsigned long acbBlocks[] = {
    sizeof achBlock0 - 1, 0 };
#else
const char *const apchBlocks[] = { achBlock0 };
const unsigned long acbBlocks[] = { sizeof achBlock0 - 1, 0 };
#endif
}  // namespace coutify_PrintPage
}
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
