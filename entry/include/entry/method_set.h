// A block's method set named once, as a list of method names (mdlStart, mdlOutputs, ...), for
// the blocks that share one set across a family:
//   - ENTRY_DECLARE_METHODS(names...), inside the block's namespace, declares each method with
//     the signature of its entry in entry::BlockMethods;
//   - ENTRY_BLOCK_DEFINITION(LIBRARY, NS, EXTRA, names...), at file scope in the block build's
//     own source, defines entry::thisBlock(): each listed entry is NS's method of that name, then
//     EXTRA(m) sets the build's other entries of BlockMethods m (stock methods, another
//     namespace's); ENTRY_NO_EXTRA_METHODS when there are none.
// The lists may be macros that expand to names. The system-object builds export the same lists
// with SYSOBJ_FORWARD_EACH (sysobj_entry/forward.h).
#pragma once

#include <entry/block_definition.h>

#include <type_traits>

#define ENTRY_DECLARE_METHODS(...) ENTRY_FOR_EACH_(ENTRY_DECLARE_METHOD_, , __VA_ARGS__)
#define ENTRY_DECLARE_METHOD_(UNUSED, NAME) std::remove_pointer_t<decltype(::entry::BlockMethods::NAME)> NAME;

#define ENTRY_FILL_METHODS(M, ...) ENTRY_FOR_EACH_(ENTRY_FILL_METHOD_, M, __VA_ARGS__)
#define ENTRY_FILL_METHOD_(M, NAME) M.NAME = NAME;

#define ENTRY_NO_EXTRA_METHODS(m)

#define ENTRY_BLOCK_DEFINITION(LIBRARY, NS, EXTRA, ...)     \
  const entry::BlockDefinition &entry::thisBlock() {        \
    static const BlockDefinition block{LIBRARY, [] {        \
                                         using namespace NS; \
                                         BlockMethods m;     \
                                         ENTRY_FILL_METHODS(m, __VA_ARGS__) \
                                         EXTRA(m)            \
                                         return m;           \
                                       }()};                 \
    return block;                                           \
  }

// MACRO(ARG, NAME) for each NAME of the list (up to 80 names), one name per rescan pass: the
// next step is named only after a rescan (as SYSOBJ_FORWARD_EACH does).
#define ENTRY_FOR_EACH_(MACRO, ARG, ...) __VA_OPT__(ENTRY_RESCAN_(ENTRY_FOR_EACH_STEP_(MACRO, ARG, __VA_ARGS__)))
#define ENTRY_FOR_EACH_STEP_(MACRO, ARG, NAME, ...) \
  MACRO(ARG, NAME) __VA_OPT__(ENTRY_FOR_EACH_NEXT_ ENTRY_PARENS_(MACRO, ARG, __VA_ARGS__))
#define ENTRY_FOR_EACH_NEXT_() ENTRY_FOR_EACH_STEP_
#define ENTRY_PARENS_ ()
#define ENTRY_RESCAN_(...) ENTRY_RESCAN16_(ENTRY_RESCAN16_(ENTRY_RESCAN16_(ENTRY_RESCAN16_(__VA_ARGS__))))
#define ENTRY_RESCAN16_(...) ENTRY_RESCAN4_(ENTRY_RESCAN4_(ENTRY_RESCAN4_(ENTRY_RESCAN4_(__VA_ARGS__))))
#define ENTRY_RESCAN4_(...) ENTRY_RESCAN1_(ENTRY_RESCAN1_(ENTRY_RESCAN1_(ENTRY_RESCAN1_(__VA_ARGS__))))
#define ENTRY_RESCAN1_(...) __VA_ARGS__
