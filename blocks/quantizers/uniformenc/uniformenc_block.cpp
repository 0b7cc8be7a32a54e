// The uniform encoder's block build: its method table.
#include <codec/codec_messages.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "uniformenc_methods.h"

CODEC_UNIFORM_BLOCK("blk_uniformenc", codec::uniformenc)
