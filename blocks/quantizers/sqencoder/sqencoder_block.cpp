// The scalar quantizer encoder block build: its method table. Outputs and terminate are the
// entry layer's (run the cache, delete it); parameter processing refreshes the cache.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <quantizers/tunable_cache.h>

#include "sqenc_methods.h"

QUANTIZER_ENCODER_BLOCK("blk_sqencoder", sqenc)
