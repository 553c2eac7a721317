// The hash table of a folder's paths in its index. Find hashes a path with
// the runtime's PathHash, as this does, takes the slot of the hash's top bits
// and looks on from there to an empty slot, so a table at most half full
// keeps every search short; of a few seeds, the one with the shortest
// searches is kept.
#include <cstring>

#include "folder.h"
#include "page.h"
#include "../runtime/find.h"

using coutify::vX_Y::PathHash;

// Fills pSlots with the files under iSeed; returns the slots that all searches for them look at.
static long long Fill(const Folder *pFolder, Slots *pSlots, unsigned int iSeed)
{
    unsigned int iMask = (1U << pSlots->cBits) - 1;
    long long cLooks = 0;
    memset(pSlots->aiSlot, 0, sizeof pSlots->aiSlot[0] << pSlots->cBits);
    pSlots->iSeed = iSeed;
    for (int i = 0; i < pFolder->cFiles; i++) {
        const char *sz = pFolder->aFiles[i].szPath;
        unsigned int iSlot = PathHash(iSeed, sz, strlen(sz)) >> (32 - pSlots->cBits);
        for (cLooks++; pSlots->aiSlot[iSlot] != 0; iSlot = (iSlot + 1) & iMask)
            cLooks++;
        pSlots->aiSlot[iSlot] = static_cast<unsigned int>(i) + 1;
    }
    return cLooks;
}

void MakeSlots(const Folder *pFolder, Slots *pSlots)
{
    pSlots->cBits = 1;
    while ((1 << pSlots->cBits) < 2 * pFolder->cFiles)
        pSlots->cBits++;
    // One and a half looks a file is good; else the best of 8 seeds.
    unsigned int iBest = 0;
    long long cBest = -1;
    for (unsigned int iSeed = 0; iSeed < 8; iSeed++) {
        long long cLooks = Fill(pFolder, pSlots, iSeed * 0x2545F491U);
        if (cBest < 0 || cLooks < cBest) {
            cBest = cLooks;
            iBest = iSeed;
        }
        if (cLooks <= pFolder->cFiles + pFolder->cFiles / 2)
            return;
    }
    (void)Fill(pFolder, pSlots, iBest * 0x2545F491U);
}
