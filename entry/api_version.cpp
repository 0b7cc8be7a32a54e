// The release and interface flags every deliverable reports to the host that loads it.
#include <zeb.h>

extern "C" ZEB_EXPORT void zebfilerequiredapiversion(int *release, int *flags) {
  if (release) *release = ZEB_API_RELEASE;
  if (flags) *flags = ZEB_API_FLAGS;
}
