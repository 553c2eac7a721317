// Runs a fuzz target on every file in the folders given, one input a file,
// where libFuzzer is missing (g++); a target that breaks a rule aborts.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb);

int main(int argc, char **argv)
{
    int cInputs = 0;
    for (int i = 1; i < argc; i++) {
        DIR *pDir = opendir(argv[i]);
        if (pDir == nullptr) {
            perror(argv[i]);
            return 2;
        }
        for (dirent *pEntry; (pEntry = readdir(pDir)) != nullptr;) {
            if (pEntry->d_name[0] == '.')
                continue;
            std::string sPath = std::string(argv[i]) + "/" + pEntry->d_name;
            FILE *pFile = fopen(sPath.c_str(), "rb");
            if (pFile == nullptr) {
                perror(sPath.c_str());
                return 2;
            }
            std::vector<uint8_t> aData;
            for (int ch; (ch = fgetc(pFile)) != EOF;)
                aData.push_back(static_cast<uint8_t>(ch));
            fclose(pFile);
            LLVMFuzzerTestOneInput(aData.data(), aData.size());
            cInputs++;
        }
        closedir(pDir);
    }
    printf("replayed %d inputs\n", cInputs);
    return cInputs > 0 ? 0 : 1;
}
