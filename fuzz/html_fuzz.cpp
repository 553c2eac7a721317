// libFuzzer target for where a hole stands: any page, a hole wherever a byte
// 0x01 stands, goes through the tokenizer, and every hole ends either placed
// in text, escaped text or a URL, or refused with a reason, never both.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "page/html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    static Scan scan;
    static Hole aHoles[HOLES_MAX];
    int cHoles = 0;
    StartScan(&scan, aHoles, &cHoles);
    const char *p = reinterpret_cast<const char *>(pData), *pEnd = p + cb;
    while (p < pEnd) {
        const char *pHole = static_cast<const char *>(memchr(p, 1, static_cast<size_t>(pEnd - p)));
        const char *pRun = pHole != nullptr ? pHole : pEnd;
        ScanBytes(&scan, p, static_cast<size_t>(pRun - p));
        if (pHole == nullptr || cHoles == HOLES_MAX)
            break;
        Hole *pNew = &aHoles[cHoles];
        memset(pNew, 0, sizeof *pNew);
        PlaceHole(&scan, pNew);
        cHoles++;
        p = pHole + 1;
    }
    EndScan(&scan);
    for (int i = 0; i < cHoles; i++) {
        bool fPlaced = aHoles[i].iPlace >= PLACE_TEXT && aHoles[i].iPlace <= PLACE_URL_PART;
        if (aHoles[i].szReason == nullptr && !fPlaced)
            abort();
        if (aHoles[i].szReason != nullptr && strlen(aHoles[i].szReason) == 0)
            abort();
    }
    return 0;
}
