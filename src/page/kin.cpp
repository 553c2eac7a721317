// A folder's own x.gz and x.br, which Respond sends for x: each is x's
// variant only where it is x. An x.gz is, where gzip decodes it, in one
// member, to x's bytes exactly, which is looked at on every step, as the
// bytes are. An x.br cannot be looked at (coutify-page links brotli's
// encoder alone), nor an x.gz without zlib. One that is not, or cannot be
// known to be, x stays a file of the folder, not x's variant; the step says
// so, and makes x's variant where it is asked for one.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#ifdef COUTIFY_ZLIB
#include <zlib.h>
#endif
#include "folder.h"
#include "page.h"
#include "system.h"

#ifdef COUTIFY_ZLIB
// True when the gzip file fdGz decodes, in one member with nothing after it,
// to the bytes of fdPlain exactly.
static bool IsGzipOf(int fdGz, int fdPlain)
{
    static unsigned char achIn[BLOCK_LEN], achOut[BLOCK_LEN];
    static char achPlain[BLOCK_LEN];
    z_stream z = {};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    bool fSame = true, fEnded = false;
    while (fSame && !fEnded) {
        long cbIn = ReadIn(fdGz, reinterpret_cast<char *>(achIn), BLOCK_LEN);
        if (cbIn <= 0) {
            fSame = false;  // cut short, or unreadable
            break;
        }
        z.next_in = achIn;
        z.avail_in = static_cast<uInt>(cbIn);
        while (fSame && z.avail_in > 0) {
            if (fEnded) {
                fSame = false;  // bytes after the member
                break;
            }
            z.next_out = achOut;
            z.avail_out = BLOCK_LEN;
            int iResult = inflate(&z, Z_NO_FLUSH);
            fEnded = iResult == Z_STREAM_END;
            long cbOut = BLOCK_LEN - static_cast<long>(z.avail_out);
            fSame = (iResult == Z_OK || fEnded) && ReadIn(fdPlain, achPlain, static_cast<int>(cbOut)) == cbOut
                    && memcmp(achPlain, achOut, static_cast<size_t>(cbOut)) == 0;
        }
    }
    // The member ended where the file does, and so did the plain bytes.
    fSame = fSame && ReadIn(fdGz, reinterpret_cast<char *>(achIn), 1) == 0 && ReadIn(fdPlain, achPlain, 1) == 0;
    (void)inflateEnd(&z);
    return fSame;
}
#endif

// True when the folder's own variant of its file i in iCodec holds the bytes
// of i in that coding; else false, with a warning that says why.
static bool IsVariantOf(const FolderArgs *pArgs, const Folder *pFolder, int i, int iCodec)
{
    int iKin = pFolder->aiKin[i][iCodec];
    char szKin[PATH_LEN], szPlain[PATH_LEN];
    CheckPath(snprintf(szKin, sizeof szKin, "%s/%s", pArgs->szFolder, pFolder->aFiles[iKin].szPath), sizeof szKin, szKin);
    CheckPath(snprintf(szPlain, sizeof szPlain, "%s/%s", pArgs->szFolder, pFolder->aFiles[i].szPath), sizeof szPlain, szPlain);
    const char *szWhy = "coutify-page reads no brotli: it links brotli's encoder alone";
#ifdef COUTIFY_ZLIB
    if (iCodec == CODEC_GZIP) {
        int fdKin = open(szKin, O_RDONLY | O_BINARY_IF_ANY), fdPlain = open(szPlain, O_RDONLY | O_BINARY_IF_ANY);
        bool fSame = fdKin >= 0 && fdPlain >= 0 && IsGzipOf(fdKin, fdPlain);
        szWhy = fdKin < 0 || fdPlain < 0 ? strerror(errno) : "gzip does not decode it to those bytes";
        if (fdKin >= 0)
            (void)close(fdKin);
        if (fdPlain >= 0)
            (void)close(fdPlain);
        if (fSame)
            return true;
    }
#else
    if (iCodec == CODEC_GZIP)
        szWhy = "coutify-page was built without zlib, and reads no gzip";
#endif
    (void)fprintf(stderr, "coutify-page: warning: %s is not sent for %s, as its %s variant: %s%s\n", szKin, szPlain,
                  CodecName(iCodec), szWhy,
                  pArgs->afCodecs[iCodec] ? "; one is made in its place" : "; -z (COMPRESS) makes one in its place");
    return false;
}

void CheckKin(Folder *pFolder, const FolderArgs *pArgs)
{
    for (int i = 0; i < pFolder->cFiles; i++)
        for (int iCodec = 0; iCodec < CODECS; iCodec++) {
            int iKin = pFolder->aiKin[i][iCodec];
            if (iKin >= 0 && !IsVariantOf(pArgs, pFolder, i, iCodec)) {
                pFolder->aiKin[i][iCodec] = -1;
                pFolder->aiKin[iKin][2] = -1;
            }
        }
}
