// The entry layer linked into these tests needs a block definition; the tests drive the caches
// directly and never load a block.
#include <entry/block_definition.h>

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{"digitalfilter_fixpt_test", {}};
  return block;
}
