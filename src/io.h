// Reading a document as the pieces of its lines, and whole writes: the text
// rules that coutify and coutify-page share.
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
};

// Puts standard input and output into binary mode, and makes a reader that
// goes away fail our writes instead of killing the process.
void OpenStreams();

// Reads the next piece of a line into szLineIn (MAX_LEN bytes): its bytes up
// to a line feed, which is consumed, but at most MAX_LEN - 1 of them, then a
// NUL. CRs are dropped and the first 0x1A ends the input. Returns how the
// piece ended: PIECE_LF, PIECE_CUT, or 0 when the input ended it; -1 when
// the input had ended before the piece had any byte.
int ReadLine(Input *pInput, char *szLineIn);

// Writes all cb > 0 bytes of pBuf to fd, retrying short and interrupted
// writes; false when that failed.
bool WriteOut(int fd, const char *pBuf, int cb);

#endif
