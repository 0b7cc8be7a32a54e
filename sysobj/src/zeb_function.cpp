// The plug-in entry of a system-object build does nothing: the host calls the exported block
// methods by name instead.
#include <zeb.h>

extern "C" ZEB_EXPORT void zebFunction(int /*nlhs*/, qyArray * /*plhs*/[], int /*nrhs*/,
                                       qyArray * /*prhs*/[]) {}
