// A stream buffer for the tests' programs, which watches how a page is printed. C++98 and later.
#ifndef COUTIFY_TESTS_WATCH_BUF_H
#define COUTIFY_TESTS_WATCH_BUF_H
#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>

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

#endif
