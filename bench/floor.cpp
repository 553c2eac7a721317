// The cost floor of any filter that flushes every statement: reads its input
// in 64 KiB blocks and makes one write per statement, of that statement's
// size, and does nothing else. The sizes come from a file of native-endian
// 32-bit counts, one per statement; the writes are spread evenly over the
// blocks read.
// Usage: floor SIZES < document > output
#include <cstdint>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::vector<uint32_t> aSizes;
    FILE *pSizes = fopen(argv[1], "rb");
    if (pSizes == nullptr) {
        perror(argv[1]);  // without its sizes the floor would write nothing
        return 2;
    }
    uint32_t iSize;
    while (fread(&iSize, sizeof iSize, 1, pSizes) == 1)
        aSizes.push_back(iSize);
    fclose(pSizes);

    struct stat st;
    if (fstat(0, &st) != 0)
        return 1;
    size_t cBlocks = (size_t)st.st_size / 65536 + 1;
    size_t cPerBlock = aSizes.size() / cBlocks + 1;

    static char szBlock[65536], szOut[4096];
    size_t iNext = 0;
    while (read(0, szBlock, sizeof szBlock) > 0 || iNext < aSizes.size())
        for (size_t i = 0; i < cPerBlock && iNext < aSizes.size(); i++, iNext++)
            if (write(1, szOut, aSizes[iNext]) != (ssize_t)aSizes[iNext])
                return 1;
    return 0;
}
