/*
 * Compiles the text of index.html.inc inside main, where using namespace std covers unqualified
 * stream names.
 */
#include <iostream>
using namespace std;
int main()
{
#include "en/index.html.inc"
}
