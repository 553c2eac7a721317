// A folder's lookup of a file by its path, over the tables of its index.
// A folder's index carries this file from its guard on, X_Y made the
// version, then its tables and the two calls that use them.
#include <cstddef>
#include <cstring>

#include "file.h"

#ifndef COUTIFY_FIND_X_Y_H
#define COUTIFY_FIND_X_Y_H
namespace coutify {
namespace vX_Y {
// A folder's files, sorted by path, with their paths side by side and a
// hash table of them, which coutify-page made so that no chain is long. The
// table's slot type, seed and size are Find's template arguments, so that
// each folder's lookup is compiled with them as constants.
struct Index {
    const File *const *apFiles;
    const void *pPaths;              // the paths, each with its NUL
    const unsigned int *aiStarts;    // where each starts in them
    const unsigned short *acbPaths;  // and its length
    const void *pSlots;              // each 0, or the index of a file and 1, of type Slot
};

// A hash of the cb bytes at p, four at a time; coutify-page makes the table with the same.
inline unsigned int PathHash(unsigned int iSeed, const char *p, ::std::size_t cb)
{
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(p);
    unsigned int iHash = cb & 0xFFFFFFFFU;  // its low 32 bits, in any width of size_t
    iHash ^= iSeed;
    ::std::size_t i = 0;
    for (; i + 4 <= cb; i += 4) {
        iHash ^= static_cast<unsigned int>(pb[i]) | (static_cast<unsigned int>(pb[i + 1]) << 8)
                 | (static_cast<unsigned int>(pb[i + 2]) << 16) | (static_cast<unsigned int>(pb[i + 3]) << 24);
        iHash = (iHash * 0x9E3779B1U) & 0xFFFFFFFFU;
        iHash = ((iHash << 15) | (iHash >> 17)) & 0xFFFFFFFFU;
    }
    for (; i < cb; i++) {
        iHash ^= pb[i];
        iHash = (iHash * 0x9E3779B1U) & 0xFFFFFFFFU;
    }
    iHash ^= iHash >> 16;
    iHash = (iHash * 0x85EBCA6BU) & 0xFFFFFFFFU;
    return iHash ^ (iHash >> 13);
}

// The file of the index at the path of length bytes, which may start with
// '/', or null when there is none; the index's table has 2 to the SLOT_BITS
// slots of type Slot, and its hash the seed SEED.
// Inlined into the index's Find, where the index's tables are constants.
template <class Slot, unsigned int SEED, int SLOT_BITS>
#if defined(__GNUC__)
__attribute__((__always_inline__))
#endif
inline const File *Find(const Index &index, const char *path, ::std::size_t length)
{
    if (length > 0 && path[0] == '/') {
        path++;
        length--;
    }
    if (length == 0 || length > 65535)
        return 0;
    // The slot of the hash's top bits, then the next ones, up to an empty one.
    const ::std::size_t MASK = (static_cast< ::std::size_t>(1) << SLOT_BITS) - 1;
    for (::std::size_t i = PathHash(SEED, path, length) >> (32 - SLOT_BITS);; i = (i + 1) & MASK) {
        ::std::size_t iFile = static_cast<const Slot *>(index.pSlots)[i];
        if (iFile == 0)
            return 0;
        iFile--;
        const char *pPath = static_cast<const char *>(index.pPaths) + index.aiStarts[iFile];
        if (index.acbPaths[iFile] == length && ::std::memcmp(pPath, path, length) == 0)
            return index.apFiles[iFile];
    }
}

// The length of the path that ends with a NUL, or 0 for a null one.
inline ::std::size_t PathLength(const char *path)
{
    ::std::size_t length = 0;
    while (path && path[length] != '\0')
        length++;
    return length;
}
}  // namespace vX_Y
}  // namespace coutify
#endif
