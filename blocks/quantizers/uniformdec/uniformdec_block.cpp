// The uniform decoder's block build: its method table.
#include <codec/codec_messages.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "uniformdec_methods.h"

CODEC_UNIFORM_BLOCK("blk_uniformdec", codec::uniformdec)
