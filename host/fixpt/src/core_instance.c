/* Compiles the core header as C inside the library, so a C compiler checks it on every build. */
#include "fixpt_core.h"
