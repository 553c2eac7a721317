// The library's own code, beside its pages.
int PagesVersion() { return 1; }
