// libFuzzer target for where a hole stands: any page, a hole wherever a byte
// 0x01 stands, goes through the tokenizer, and every hole ends either placed
// in text, escaped text or a URL, or refused with a reason, never both. A
// byte 0x02 starts a part and 0x03 ends it; where every part is taken, the
// page with each outermost part's block twice, and with none, places every
// hole that the page itself places as the page does, each copy of a part's
// holes as the first. (A hole the page refuses may be taken there: a part's
// elements, closed in it, count as seen, which only refuses more.)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "page/html.h"

namespace {

// What the tokenizer made of a page: each hole's place, 0 where it is
// refused, and which outermost part it stands in, -1 for none; false
// where a part is refused, or its ends do not pair.
bool Scanned(const std::string &sPage, std::vector<int> *paiPlaces, std::vector<int> *paiParts)
{
    static Scan scan;
    static Hole aHoles[HOLES_MAX];
    int cHoles = 0, cParts = 0;
    StartScan(&scan, aHoles, &cHoles);
    PartMark aMarks[16];
    int cOpen = 0;
    bool fWhole = true;
    const char *p = sPage.data(), *pEnd = p + sPage.size();
    while (p < pEnd) {
        const char *pMark = p;
        while (pMark < pEnd && *pMark != 1 && *pMark != 2 && *pMark != 3)
            pMark++;
        ScanBytes(&scan, p, static_cast<size_t>(pMark - p));
        if (pMark == pEnd || cHoles == HOLES_MAX)
            break;
        if (*pMark == 1) {
            Hole *pNew = &aHoles[cHoles];
            memset(pNew, 0, sizeof *pNew);
            PlaceHole(&scan, pNew);
            cHoles++;
            paiPlaces->push_back(pNew->szReason != nullptr ? 0 : pNew->iPlace);
            paiParts->push_back(cOpen > 0 ? cParts - 1 : -1);
        } else if (*pMark == 2) {
            if (cOpen == 16 || PartPlaceProblem(&scan) != nullptr)
                return false;
            cParts += cOpen == 0 ? 1 : 0;
            StartPart(&scan, &aMarks[cOpen++]);
        } else {
            if (cOpen == 0 || PartPlaceProblem(&scan) != nullptr)
                return false;
            fWhole = EndPart(&scan, &aMarks[--cOpen]) == PART_WHOLE && fWhole;
        }
        p = pMark + 1;
    }
    EndScan(&scan);
    for (int i = 0; i < cHoles; i++) {
        bool fPlaced = aHoles[i].iPlace >= PLACE_TEXT && aHoles[i].iPlace <= PLACE_URL_PART;
        if (aHoles[i].szReason == nullptr && !fPlaced)
            abort();
        if (aHoles[i].szReason != nullptr && strlen(aHoles[i].szReason) == 0)
            abort();
    }
    return fWhole && cOpen == 0;
}

// The page with each outermost part's block, its ends included, cCopies times.
std::string Copied(const std::string &sPage, int cCopies)
{
    std::string sOut, sBlock;
    int cDepth = 0;
    for (char ch : sPage) {
        if (cDepth == 0 && ch != 2) {
            sOut += ch;
            continue;
        }
        sBlock += ch;
        cDepth += ch == 2 ? 1 : ch == 3 ? -1 : 0;
        if (cDepth == 0) {
            for (int i = 0; i < cCopies; i++)
                sOut += sBlock;
            sBlock.clear();
        }
    }
    return sOut;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    std::string sPage(reinterpret_cast<const char *>(pData), cb);
    std::vector<int> aiPlaces, aiParts;
    if (!Scanned(sPage, &aiPlaces, &aiParts) || aiPlaces.size() >= HOLES_MAX / 4)
        return 0;
    for (int cCopies : { 0, 2 }) {
        // What the copies must place: the holes outside parts as they are, each part's as often as it is copied.
        std::vector<int> aiWant, aiGot, aiGotParts;
        for (size_t i = 0; i < aiPlaces.size();) {
            size_t iEnd = i + 1;
            while (aiParts[i] >= 0 && iEnd < aiPlaces.size() && aiParts[iEnd] == aiParts[i])
                iEnd++;
            for (int k = 0; k < (aiParts[i] >= 0 ? cCopies : 1); k++)
                aiWant.insert(aiWant.end(), aiPlaces.begin() + static_cast<long>(i), aiPlaces.begin() + static_cast<long>(iEnd));
            i = iEnd;
        }
        if (!Scanned(Copied(sPage, cCopies), &aiGot, &aiGotParts) || aiGot.size() != aiWant.size())
            abort();
        for (size_t i = 0; i < aiWant.size(); i++)
            if (aiWant[i] != 0 && aiGot[i] != aiWant[i])
                abort();
    }
    return 0;
}
