// Reading a document as the pieces of its lines under the text rules, or as
// its bytes, and whole writes: what coutify and coutify-page share.
#ifndef COUTIFY_IO_H
#define COUTIFY_IO_H

const int BLOCK_LEN = 65536;  // input is read in blocks of this size

enum { IN_OPEN, IN_ENDED, IN_FAILED };  // state of an input

// An input file descriptor, read ahead in blocks.
struct Input {
    char achBlock[BLOCK_LEN];
    int fd;
    int iPos, iEnd;  // achBlock[iPos .. iEnd) is read and not yet taken
    int iState;      // IN_OPEN, IN_ENDED or IN_FAILED
    bool fBinary;    // every byte as it is, else the text rules below
};

// Readies both standard streams: binary mode, and a reader's leaving fails writes instead of killing us.
void OpenStreams();

// Starts reading fd, nothing read yet; fBinary keeps every byte.
void OpenInput(Input *pInput, int fd, bool fBinary);

// The text rules: CRs are dropped and the first 0x1A ends the input. A piece
// is a line's bytes up to its line feed, which is consumed, but at most
// MAX_LEN - 1 of them.

// Reads the next piece into szLineIn, then a NUL; returns PIECE_LF, PIECE_CUT, 0 at the input's end, -1 after it.
int ReadLine(Input *pInput, char *szLineIn);

// Reads the bytes up to and with the next line feed into pBuf, at most cbMax; returns their count, 0 at the end.
int ReadChunk(Input *pInput, char *pBuf, int cbMax);

// Reads up to cb bytes of fd, retrying interrupted reads; returns the count, 0 at the end, -1 on failure.
long ReadIn(int fd, char *pBuf, int cb);

// Writes all cb > 0 bytes of pBuf to fd, retrying short and interrupted writes; false when that failed.
bool WriteOut(int fd, const char *pBuf, int cb);

#endif
