// The printer of pages and folders: their blocks, written to a stream.
// What every generated header carries is this file from its guard on, with
// X_Y made the version; the includes above the guard are for the file as
// itself, and the generated header makes its own.
#include <ostream>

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
