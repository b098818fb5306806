/*
 * Hands the whole run to VORTANEMAIN and exits with its result.
 */
#include "app/entry.h"

int main() { return VORTANEMAIN(); }
