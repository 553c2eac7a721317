// Prints page.html, which coutify-page turned into the function site::PrintPage.
#include "page.html.h"

int main()
{
    site::PrintPage();
    return 0;
}
