// Made by coutify-page: declares site::PrintPage, which prints a page.
// Like the page, it carries no license of coutify's.
// NOLINTBEGIN
#ifndef COUTIFY_PAGE_7e261c86e8fd6556_H
#define COUTIFY_PAGE_7e261c86e8fd6556_H
#include <iostream>
#ifndef COUTIFY_PRINT_X_Y_H
#define COUTIFY_PRINT_X_Y_H
namespace coutify {
namespace vX_Y {
// Writes the blocks up to the first of length 0 to out, then flushes out
// once; a failed write stops it and sets out's badbit. Kept out of line, so
// that a source calling many pages compiles it once.
#if defined(_MSC_VER)
__declspec(noinline)
#elif defined(__GNUC__)
__attribute__((__noinline__))
#endif
inline void Print(::std::ostream &out, const char *const *apchBlocks, const unsigned long *acbBlocks)
{
    for (; *acbBlocks != 0; apchBlocks++, acbBlocks++)
        if (!out.write(*apchBlocks, static_cast< ::std::streamsize>(*acbBlocks)))
            break;
    out.flush();
}
}  // namespace vX_Y
}  // namespace coutify
#endif

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
namespace site {
namespace coutify_PrintPage {
// The page in blocks; their lengths end with a 0.
extern const char *const apchBlocks[];
extern const unsigned long acbBlocks[];
}  // namespace coutify_PrintPage
}
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
namespace site {
// Prints the page to out with one write (under MSVC, one per block of at
// most 60,000 bytes), then flushes out once. A failed write sets out's badbit.
inline void PrintPage(::std::ostream &out = ::std::cout)
{
    ::coutify::vX_Y::Print(out, coutify_PrintPage::apchBlocks, coutify_PrintPage::acbBlocks);
}
}
#endif
// NOLINTEND
