#include <iostream>
using namespace std;

// The body is the page, as statements that coutify made from page.html.
static void PrintPage()
{
#include "page.html.inc"
}

int main()
{
    PrintPage();
    return 0;
}
