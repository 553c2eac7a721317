// The 64-bit FNV-1a hash of ETags, record names and a folder's inputs, and the order of such hashes.
#include <cstring>

#include "page.h"

unsigned long long Hash(unsigned long long iHash, const void *p, size_t cb)
{
    const unsigned char *pb = static_cast<const unsigned char *>(p);
    for (const unsigned char *pEnd = pb + cb; pb < pEnd; pb++)
        iHash = (iHash ^ *pb) * 1099511628211ULL;
    return iHash;
}

unsigned long long HashSz(unsigned long long iHash, const char *sz)
{
    return Hash(iHash, sz, strlen(sz) + 1);
}

int ByHashValue(const void *pA, const void *pB)
{
    unsigned long long iA = *static_cast<const unsigned long long *>(pA), iB = *static_cast<const unsigned long long *>(pB);
    return iA < iB ? -1 : iA > iB ? 1 : 0;
}
