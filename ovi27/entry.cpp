// Program entry of the editions: everything happens in ovi27_main, which tests call directly.
#include "ovi27/ovi27.h"

int main() { return ovi27_main(); }
