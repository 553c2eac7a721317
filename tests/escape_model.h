// A plain model of what a page's value prints as, byte by byte, in each
// place (1 text, 2 escaped text, 3 a URL's start, 4 later in a URL), for the
// runtime's tests and its fuzz target. It takes the runtime's IsSafeUrl,
// which its own table of cases holds to.
#ifndef COUTIFY_ESCAPE_MODEL_H
#define COUTIFY_ESCAPE_MODEL_H
#include <cctype>
#include <cstring>
#include <string>

#include "runtime/values.h"

// What s prints as in place iPlace; trusted markup (fMarkup) prints as it is in text.
inline std::string Escaped(const std::string &s, int iPlace, bool fMarkup = false)
{
    if (fMarkup && iPlace == 1)
        return s;
    if (iPlace == 3 && !coutify::vX_Y::IsSafeUrl(s.data(), s.size()))
        return "about:invalid#coutify";
    std::string sOut;
    for (unsigned char ch : s) {
        bool fPlain = std::isalnum(ch) || std::strchr("-._~", ch) != nullptr;
        if (iPlace == 4 && !(ch < 0x80 && fPlain && ch != 0)) {
            static const char achHex[] = "0123456789ABCDEF";
            sOut += { '%', achHex[ch >> 4], achHex[ch & 15] };
            continue;
        }
        switch (iPlace == 4 ? 0 : ch) {
        case '&': sOut += "&amp;"; break;
        case '<': sOut += "&lt;"; break;
        case '>': sOut += "&gt;"; break;
        case '"': sOut += "&quot;"; break;
        case '\'': sOut += "&#39;"; break;
        default: sOut += static_cast<char>(ch);
        }
    }
    return sOut;
}
#endif
