// Returns the constant 42, which main.cpp writes after its page.
int about_count() { return 42; }
