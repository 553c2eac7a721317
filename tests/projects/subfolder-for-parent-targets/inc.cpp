/*
 * Compiles page.html.inc as main's body, with std's names usable unqualified.
 */
#include <iostream>
using namespace std;
int main()
{
#include "page.html.inc"
}
