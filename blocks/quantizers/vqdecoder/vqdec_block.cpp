// The vector quantizer decoder's block build: its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "vqdec_methods.h"

CODEC_DECODER_BLOCK("blk_vqdecoder", codec::vqdecoder)
