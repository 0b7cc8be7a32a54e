// The two builds of a matrix block whose methods are LINALG_MATRIX_BLOCK_METHODS in namespace NS:
// the block build's method table and the system-object build's exports. Both take the inherited
// sample time and keep the frame flag of each input port (correlation_services/frame_data.h);
// every other method is the block's own. Expand one of them once, at file scope, in the build's
// own source, after the headers of its layer (entry/ or sysobj_entry/).
#pragma once

#define LINALG_MATRIX_BLOCK_DEFINITION(LIBRARY, NS)                                \
  const entry::BlockDefinition &entry::thisBlock() {                                \
    using namespace NS;                                                             \
    static const BlockDefinition block{                                             \
        LIBRARY,                                                                    \
        {.mdlInitializeSizes = mdlInitializeSizes,                                  \
         .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,              \
         .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,            \
         .mdlSetInputPortDataType = mdlSetInputPortDataType,                        \
         .mdlSetOutputPortDataType = mdlSetOutputPortDataType,                      \
         .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,         \
         .mdlSetWorkWidths = mdlSetWorkWidths,                                      \
         .mdlStart = mdlStart,                                                      \
         .mdlCheckParameters = mdlCheckParameters,                                  \
         .mdlOutputs = mdlOutputs,                                                  \
         .mdlTerminate = mdlTerminate,                                              \
         .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,              \
         .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,            \
         .mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData, \
         .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,                  \
         .mdlVELCG = mdlVELCG}};                                                    \
    return block;                                                                   \
  }

#define LINALG_MATRIX_BLOCK_SYSOBJ_EXPORTS(NS)                                                          \
  extern "C" {                                                                                          \
  SYSOBJ_FORWARD_EACH(NS, mdlInitializeSizes, mdlCheckParameters, mdlSetInputPortDimensionInfo,         \
                      mdlSetOutputPortDimensionInfo, mdlSetInputPortDataType, mdlSetOutputPortDataType, \
                      mdlSetDefaultPortDataTypes, mdlSetInputPortComplexSignal,                         \
                      mdlSetOutputPortComplexSignal, mdlSetWorkWidths, mdlStart, mdlOutputs,            \
                      mdlTerminate, mdlVELCG)                                                           \
  SYSOBJ_FORWARD(correlation_services, mdlSetInputPortFrameData)                                        \
  SYSOBJ_STOCK(mdlInitializeSampleTimes, initializeSampleTimesInherited)                                \
  }
