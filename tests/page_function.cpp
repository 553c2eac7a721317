// A program that prints page.html through the function coutify-page makes
// for it, into streams that watch how it is printed. C++98 and later.
// Usage: page_function cout|writes|fail|throw|threads|stack
// (threads from C++11 on, stack where there are POSIX threads)
#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#if __cplusplus >= 201103L
#include <thread>
#endif
#if defined(__unix__)
#include <pthread.h>
#endif

#include "page.html.h"

namespace {

// Keeps what it is given, up to iRoom bytes; notes the size of each write
// and counts the stream's flushes.
class WatchBuf : public std::streambuf {
public:
    explicit WatchBuf(std::size_t iRoom) : m_iRoom(iRoom), m_cSyncs(0) {}
    std::string m_sHeld;
    std::string m_sWrites;
    std::size_t m_iRoom;
    int m_cSyncs;

protected:
    std::streamsize xsputn(const char *p, std::streamsize cb)
    {
        std::ostringstream size;
        size << " " << cb;
        m_sWrites += size.str();
        std::size_t iTake = std::min(static_cast<std::size_t>(cb), m_iRoom - m_sHeld.size());
        m_sHeld.append(p, iTake);
        return static_cast<std::streamsize>(iTake);
    }
    int_type overflow(int_type ch)
    {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        char c = traits_type::to_char_type(ch);
        m_sWrites += " overflow";
        return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
    }
    int sync()
    {
        m_cSyncs++;
        return 0;
    }
};

#if __cplusplus >= 201103L
std::string Printed()
{
    std::ostringstream page;
    site::PrintPage(page);
    return page.str();
}

void PrintMany(std::string *psOut)
{
    for (int i = 0; i < 20; i++)
        *psOut = Printed();
}
#endif

#if defined(__unix__)
// The page printed into a string on a thread of its own.
void *PrintOnThread(void *psOut)
{
    std::ostringstream page;
    site::PrintPage(page);
    *static_cast<std::string *>(psOut) = page.str();
    return 0;
}
#endif

}  // namespace

int main(int argc, char **argv)
{
    const char *szMode = argc > 1 ? argv[1] : "cout";
    if (std::strcmp(szMode, "cout") == 0) {
        site::PrintPage();
    } else if (std::strcmp(szMode, "writes") == 0) {
        // The page's bytes, then the size of each write and how often the
        // stream was flushed.
        WatchBuf buf(static_cast<std::size_t>(-1));
        std::ostream out(&buf);
        site::PrintPage(out);
        std::cout << buf.m_sHeld << "\nwrites:" << buf.m_sWrites << "\nsyncs: " << buf.m_cSyncs << "\n";
    } else if (std::strcmp(szMode, "fail") == 0 || std::strcmp(szMode, "throw") == 0) {
        // A stream that takes 1000 bytes, then fails.
        WatchBuf buf(1000);
        std::ostream out(&buf);
        if (std::strcmp(szMode, "throw") == 0)
            out.exceptions(std::ios_base::badbit);
        try {
            site::PrintPage(out);
            std::cout << "returned";
        } catch (const std::ios_base::failure &) {
            std::cout << "threw";
        }
        std::cout << ", bad: " << out.bad() << ", held: " << buf.m_sHeld.size() << "\n";
#if __cplusplus >= 201103L
    } else if (std::strcmp(szMode, "threads") == 0) {
        // Two threads print at once, each into its own stream.
        std::string sA, sB;
        std::thread a(PrintMany, &sA), b(PrintMany, &sB);
        a.join();
        b.join();
        std::cout << (sA == Printed() && sB == sA ? "same" : "differ") << "\n";
#endif
#if defined(__unix__)
    } else if (std::strcmp(szMode, "stack") == 0) {
        // From a thread whose stack is smaller than the page.
        pthread_attr_t attr;
        pthread_t thread;
        std::string sPage;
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
