// libFuzzer target for the printer of pages with holes, the runtime's own:
// a page of literal blocks and values prints each block as it is and each
// value as a plain model escapes it for its place. The input is the page's
// pieces, split at NULs: a piece's first byte gives its value's place (its
// low two bits, plus 1) and whether it is trusted markup (bit 2, which only
// text prints as it is), its second the size of the block before it, up to
// 63 bytes; the rest is the value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/escape_model.h"
#include "runtime/values.h"

namespace rt = coutify::vX_Y;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < cb; i++) {
        if (pData[i] == 0)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(pData[i]);
    }
    if (pieces.size() > 64)
        return 0;
    // Each value its own copy, so that the sanitizer sees a read past its end.
    std::vector<std::vector<char>> values;
    std::vector<std::string> blocks;
    std::vector<rt::Value> holes;
    std::vector<unsigned long> table;
    std::string sWant;
    for (size_t i = 0; i < pieces.size(); i++) {
        const std::string &s = pieces[i];
        unsigned iFlags = s.size() > 0 ? static_cast<unsigned char>(s[0]) : 0;
        size_t cbBlock = s.size() > 1 ? static_cast<unsigned char>(s[1]) % 64 : 0;
        std::string sValue = s.size() > 2 ? s.substr(2) : std::string();
        unsigned long iPlace = (iFlags & 3) + 1;
        bool fMarkup = (iFlags & 4) != 0;
        blocks.push_back(std::string(cbBlock, static_cast<char>('a' + i % 26)));
        values.emplace_back(sValue.begin(), sValue.end());
        rt::Value value;
        value.p = values.back().empty() ? rt::Bytes() : values.back().data();
        value.n = values.back().size();
        value.iKind = fMarkup ? 1 : 0;
        holes.push_back(value);
        table.push_back(i * 8 + iPlace);
        sWant += blocks.back() + Escaped(sValue, static_cast<int>(iPlace), fMarkup);
    }
    blocks.push_back("end");
    table.push_back(7);
    sWant += "end";
    std::vector<const char *> apchBlocks;
    std::vector<unsigned long> acbBlocks;
    for (const std::string &s : blocks) {
        apchBlocks.push_back(s.data());
        acbBlocks.push_back(static_cast<unsigned long>(s.size()));
    }
    std::vector<size_t> offsets;
    for (size_t i = 0; i < holes.size(); i++)
        offsets.push_back(i * sizeof(rt::Value));
    std::ostringstream out;
    rt::PrintHoles(out, apchBlocks.data(), acbBlocks.data(), table.data(), rt::Shapes(), holes.data(), offsets.data());
    if (!out.good() || out.str() != sWant)
        std::abort();
    return 0;
}
