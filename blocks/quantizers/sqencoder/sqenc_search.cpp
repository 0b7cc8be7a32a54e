// The floating-point searches of the scalar quantizer encoder, compiled once.
#include "sqenc_search.h"

namespace sqenc::search {

#define SQENC_SEARCH_DEFINE(U, B, H, E, I) template void encode<U, B, H, E, I>(const E *, const E *, I *, int, int, int);
SQENC_SEARCH_MEMBERS(SQENC_SEARCH_DEFINE)
#undef SQENC_SEARCH_DEFINE

}  // namespace sqenc::search
