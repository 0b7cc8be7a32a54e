// The method set of one block build. Each block source states it once, by defining
// entry::thisBlock(); the argument handler installs these methods into the engine's record and
// the dispatcher derives its answers from them:
//   - a method the build has (non-null here) whose record entry is empty: unexpected call;
//   - a method code whose method the build does not have at all (for the codes that only some
//     builds carry: update, process parameters, the two code-generation writers, Jacobians,
//     disable): invalid flag.
// Sample times, outputs and terminate are always called from here, never from the record; they
// default to the stock bodies of a block whose run time lives in a run-time cache.
//
// In a block's source:
//   const entry::BlockDefinition &entry::thisBlock() {
//     static const BlockDefinition block{"blk_example",
//                                        {.mdlInitializeSizes = sizes, .mdlStart = start}};
//     return block;
//   }
// The entry library is linked into every deliverable of KIND block (cmake/Deliverable.cmake).
#pragma once

#include <tes.h>

namespace entry {

struct BlockMethods {
  TesVoidMethod mdlInitializeSizes = nullptr;
  TesPortDimsMethod mdlSetInputPortDimensionInfo = nullptr;
  TesPortDimsMethod mdlSetOutputPortDimensionInfo = nullptr;
  // Width methods, for a build without dimension methods (its records keep flags bit 0 clear).
  TesPortWidthMethod mdlSetInputPortWidth = nullptr;
  TesPortWidthMethod mdlSetOutputPortWidth = nullptr;
  TesPortIntMethod mdlSetInputPortDataType = nullptr;
  TesPortIntMethod mdlSetOutputPortDataType = nullptr;
  TesVoidMethod mdlInitializeSampleTimes = nullptr;  // null: inherited sample time
  TesPortSampleTimeMethod mdlSetInputPortSampleTime = nullptr;
  TesPortSampleTimeMethod mdlSetOutputPortSampleTime = nullptr;
  TesVoidMethod mdlSetWorkWidths = nullptr;
  TesVoidMethod mdlVEL = nullptr;  // old-style code-generation writer (code 119)
  TesVoidMethod mdlInitializeConditions = nullptr;
  TesVoidMethod mdlStart = nullptr;
  TesVoidMethod mdlCheckParameters = nullptr;
  TesVoidMethod mdlProcessParameters = nullptr;
  TesTidMethod mdlOutputs = nullptr;  // null: the cache's run operation
  TesTidMethod mdlUpdate = nullptr;
  TesVoidMethod mdlTerminate = nullptr;  // null: delete the cache, if any
  TesPortIntMethod mdlSetInputPortComplexSignal = nullptr;
  TesPortIntMethod mdlSetOutputPortComplexSignal = nullptr;
  // Method-table extension.
  TesVoidMethod mdlJacobian = nullptr;
  TesPortIntMethod mdlSetInputPortFrameData = nullptr;
  TesVoidMethod mdlSetDefaultPortDimensionInfo = nullptr;
  TesVoidMethod mdlSetDefaultPortDataTypes = nullptr;
  TesVoidMethod mdlSetDefaultPortComplexSignals = nullptr;
  TesCodeGenMethod mdlVELCG = nullptr;
  TesPortIntMethod mdlSetInputPortSymbolicDimensions = nullptr;
  TesPortIntMethod mdlSetOutputPortSymbolicDimensions = nullptr;
  TesVoidMethod mdlDisable = nullptr;
  TesPropagationPassMethod mdlInitializePropagationPass = nullptr;
  TesVoidMethod mdlJacobianIrJc = nullptr;
};

struct BlockDefinition {
  const char *libraryName;  // the deliverable's name, compared with the record's plug-in name
  BlockMethods methods;
};

// Defined once in every block build's own source.
const BlockDefinition &thisBlock();

}  // namespace entry
