// coutify: turns each line of standard input into a C++ statement that prints it.
#ifndef COUTIFY_H
#define COUTIFY_H

// szLineIn: at most MAX_LEN - 1 = 999 content bytes, then a NUL.
const int MAX_LEN = 1000;

// szHTML: "cout << \"" (9) + 2 per content byte + "\" << endl;" (10) + CR LF (2)
// = 2019 bytes; the builder's NUL stands where main later puts the CR.
const int HTML_LEN = 9 + 2 * (MAX_LEN - 1) + 10 + 2;

// Fills szHTML (HTML_LEN bytes) with the statement that prints the bytes of
// szLineIn before its first NUL, then a NUL; returns the statement's length.
int BuildStatement(const char *szLineIn, char *szHTML);

#endif
