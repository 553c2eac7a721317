// A program that prints pages with holes through the functions coutify-page
// makes for them. C++98 and later.
// Usage: holes_function values   (reads values as "LENGTH\n" and the bytes,
//                                 and for each prints attack.html with every hole
//                                 set to it, as "LENGTH\n" and the bytes)
//        holes_function parts    (the same for parts.html: three rows, the second
//                                 without its optional part, two cells, two dots)
//        holes_function writes   (prints big.html, then the sizes of its writes and its flushes)
//        holes_function fail     (prints big.html into a stream that takes nothing)
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "attack.html.h"
#include "big.html.h"
#include "parts.html.h"
#include "watch_buf.h"

namespace {

// The big page's values: value i is its number, then a run of the bytes that each place escapes.
void PrintBig(std::ostream &out)
{
    std::string as[100];
    for (int i = 0; i < 100; i++) {
        std::ostringstream value;
        value << i << " <&>\"' /?#%";
        as[i] = value.str();
    }
    t::BigValues values = {
#include "big-values.inc"
    };
    t::Big(values, out);
}

}  // namespace

int main(int argc, char **argv)
{
    std::string sMode = argc > 1 ? argv[1] : "";
    if (sMode == "values" || sMode == "parts") {
        unsigned long cb;
        while (std::scanf("%lu", &cb) == 1 && std::getchar() == '\n') {
            std::string s(cb, '\0');
            if (cb != 0 && std::fread(&s[0], 1, cb, stdin) != cb)
                return 1;
            const std::string &v = s;
            std::ostringstream page;
            if (sMode == "values") {
                t::AttackValues values = { v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v };
                t::Attack(values, page);
            } else {
                // Rows read in place: an array in every mode, as C++98 takes them.
                typedef const t::Parts_rows_extra *Extra;  // Extra() is null, in every mode
                t::Parts_rows_extra extra = { v, v };
                t::Parts_rows aRows[] = { { v, v, v, v, &extra }, { v, v, v, v, Extra() }, { v, v, v, v, extra } };
                t::Parts_cells aCells[] = { { v }, { v } };
                t::Parts_dots aDots[] = { { v }, { v } };
                t::PartsValues values = { aRows, aCells, aDots };
                t::Parts(values, page);
            }
            std::string sPage = page.str();
            std::cout << sPage.size() << "\n" << sPage;
        }
        return 0;
    }
    if (sMode == "writes") {
        WatchBuf buf(1UL << 30);
        std::ostream out(&buf);
        PrintBig(out);
        std::cout << buf.m_sHeld << "\nwrites" << buf.m_sWrites << "\nsyncs " << buf.m_cSyncs << "\n"
                  << (out.good() ? "good" : "bad") << "\n";
        return 0;
    }
    if (sMode == "fail") {
        WatchBuf buf(0);
        std::ostream out(&buf);
        PrintBig(out);
        std::cout << (out.bad() ? "bad" : "good") << "\n";
        return 0;
    }
    return 2;
}
