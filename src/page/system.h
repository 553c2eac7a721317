// The system calls that coutify-page's rooms share, on POSIX and on Windows.
#ifndef COUTIFY_PAGE_SYSTEM_H
#define COUTIFY_PAGE_SYSTEM_H

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define O_BINARY_IF_ANY _O_BINARY  // no CR LF translation
#define O_NONBLOCK 0
#define getpid _getpid
#define unlink _unlink
#else
#include <unistd.h>
#define O_BINARY_IF_ANY 0
#endif

#endif
