#include "../acf_methods.h"
namespace autocorr { void mdlVELCG(TesStruct *, void *) {} }
