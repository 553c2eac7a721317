// A file's bytes, or a slice of them, written to a stream. A folder's header
// carries this file from its guard on, X_Y made the version.
#include <ostream>

#include "file.h"

#ifndef COUTIFY_BODY_X_Y_H
#define COUTIFY_BODY_X_Y_H
namespace coutify {
namespace vX_Y {
// Writes the cb bytes of f from offset on to out, a write for each block they
// touch; a failed write stops it and sets out's badbit. It does not flush.
inline void Write(::std::ostream &out, const File &f, unsigned long offset, unsigned long cb)
{
    while (cb > 0) {
        unsigned long cbRun;
        const char *p = Run(f, offset, &cbRun);
        cbRun = cbRun < cb ? cbRun : cb;
        if (cbRun == 0 || !out.write(p, static_cast< ::std::streamsize>(cbRun)))
            break;
        offset += cbRun;
        cb -= cbRun;
    }
}

// Writes the body of response r to out, if it has one; it does not flush.
inline void Write(::std::ostream &out, const Response &r)
{
    if (r.body)
        Write(out, *r.body, r.offset, r.length);
}
}  // namespace vX_Y
using vX_Y::Write;
}  // namespace coutify
#endif
