// A program that prints pages through the functions coutify-page makes for
// them, into streams that watch how they are printed. C++98 and later.
// pages.h, which the test writes, includes their headers and lists them in
// apfnPages, C_PAGES of them.
// Usage: page_function cout|writes|fail|throw|threads|stack INDEX
// (threads and stack where there are POSIX threads)
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#if defined(__unix__)
#include <pthread.h>
#endif

#include "pages.h"
#include "watch_buf.h"

namespace {

#if defined(__unix__)
const int C_THREADS = 8;
const int C_ROUNDS = 5;

// Prints every page C_ROUNDS times into a string of its own, on a thread of its own.
void *PrintAll(void *psOut)
{
    std::ostringstream pages;
    for (int iRound = 0; iRound < C_ROUNDS; iRound++)
        for (int i = 0; i < C_PAGES; i++)
            apfnPages[i](pages);
    *static_cast<std::string *>(psOut) = pages.str();
    return 0;
}

int iStackPage = 0;

// Page iStackPage printed into a string on a thread of its own.
void *PrintOnThread(void *psOut)
{
    std::ostringstream page;
    apfnPages[iStackPage](page);
    *static_cast<std::string *>(psOut) = page.str();
    return 0;
}
#endif

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const char *szMode = argv[1];
    int iPage = std::atoi(argv[2]);
    if (iPage < 0 || iPage >= C_PAGES)
        return 2;
    void (*pfnPrint)(std::ostream &) = apfnPages[iPage];
    if (std::strcmp(szMode, "cout") == 0) {
        pfnPrint(std::cout);
    } else if (std::strcmp(szMode, "writes") == 0) {
        // The page's bytes, then the size of each write and how often the
        // stream was flushed.
        WatchBuf buf(static_cast<std::size_t>(-1));
        std::ostream out(&buf);
        pfnPrint(out);
        std::cout << buf.m_sHeld << "\nwrites:" << buf.m_sWrites << "\nsyncs: " << buf.m_cSyncs << "\n";
    } else if (std::strcmp(szMode, "fail") == 0 || std::strcmp(szMode, "throw") == 0) {
        // A stream that takes 1000 bytes, then fails.
        WatchBuf buf(1000);
        std::ostream out(&buf);
        if (std::strcmp(szMode, "throw") == 0)
            out.exceptions(std::ios_base::badbit);
        try {
            pfnPrint(out);
            std::cout << "returned";
        } catch (const std::ios_base::failure &) {
            std::cout << "threw";
        }
        std::cout << ", bad: " << out.bad() << ", held: " << buf.m_sHeld.size() << "\n";
#if defined(__unix__)
    } else if (std::strcmp(szMode, "threads") == 0) {
        // Threads print every page at once, each into its own stream; what
        // each printed follows the other's.
        pthread_t aThreads[C_THREADS];
        std::string asOut[C_THREADS];
        for (int i = 0; i < C_THREADS; i++)
            if (pthread_create(&aThreads[i], 0, PrintAll, &asOut[i]) != 0)
                return 3;
        for (int i = 0; i < C_THREADS; i++)
            pthread_join(aThreads[i], 0);
        for (int i = 0; i < C_THREADS; i++)
            std::cout << asOut[i];
    } else if (std::strcmp(szMode, "stack") == 0) {
        // From a thread whose stack is smaller than the page.
        pthread_attr_t attr;
        pthread_t thread;
        std::string sPage;
        iStackPage = iPage;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 256 * 1024);
        if (pthread_create(&thread, &attr, PrintOnThread, &sPage) != 0)
            return 3;
        pthread_join(thread, 0);
        std::cout << sPage;
#endif
    } else {
        return 2;
    }
    return 0;
}
