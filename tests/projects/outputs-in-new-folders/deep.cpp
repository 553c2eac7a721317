/*
 * Compiles page.inc as the body of main; using namespace std lets it name cout and endl bare.
 */
#include <iostream>
using namespace std;
int main()
{
#include "gen/deep/page.inc"
}
