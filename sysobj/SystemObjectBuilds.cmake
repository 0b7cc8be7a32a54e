# The system-object builds (sob_*) and what each exports: the methods every build exports, then
# its own (the export table of the system-object build layer). A build is declared with
#   add_system_object(sob_name SOURCES ... [LIBRARIES ...])
# which adds the deliverable with KIND sysobj and exactly these exports. The comment before each
# build names the build-layer forms it uses (sample times, input frame data, outputs, terminate;
# sysobj_entry/method_glue.h).

set(SYSOBJ_COMMON_EXPORTS
  mdlCheckParameters
  mdlInitializeSampleTimes
  mdlInitializeSizes
  mdlOutputs
  mdlSetWorkWidths
  mdlTerminate)
# sob_arrayvector: sample times: inherited; outputs: the block's own; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_arrayvector
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortNumberOfDimensions
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlProcessParameters
  mdlStart
  mdlVELCG
  mdlGetCompiledDataInfo)
# sob_audioin: sample times: the block's own; outputs: the block's own; terminate: the block's own records.
set(SYSOBJ_EXPORTS_sob_audioin
  mdlProcessParameters
  mdlStart
  mdlUpdate
  mdlVELCG)
# sob_audioout: sample times: inherited; outputs: the block's own; terminate: the block's own records.
set(SYSOBJ_EXPORTS_sob_audioout
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlProcessParameters
  mdlStart
  mdlUpdate
  mdlVELCG)
# sob_autocorr: sample times: inherited; outputs: the block's own; terminate: form 2 (cache in a tsCalloc record).
set(SYSOBJ_EXPORTS_sob_autocorr
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlStart
  mdlVELCG)
# sob_chirp: sample times: the block's own; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_chirp
  mdlProcessParameters
  mdlStart
  mdlInitializeConditions
  mdlVEL
  mdlVELCG)
# sob_convcorr: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_convcorr
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlVELCG)
# sob_counter: sample times: the block's own; frame data: the block's own; outputs: the block's own; terminate: the block's own records.
set(SYSOBJ_EXPORTS_sob_counter
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlInitializeConditions
  mdlVELCG)
# sob_cumsumprod: sample times: the block's own; frame data: form A; outputs: the block's own; terminate: form 2 (cache in a tsCalloc record).
set(SYSOBJ_EXPORTS_sob_cumsumprod
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlSetInputPortSampleTime
  mdlSetOutputPortSampleTime
  mdlStart
  mdlInitializeConditions
  mdlVELCG)
# sob_delayline: sample times: inherited, offset 1; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_delayline
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlInitializeConditions
  mdlUpdate
  mdlVELCG)
# sob_dwt: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_dwt
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlInitializeConditions
  mdlVEL
  mdlVELCG)
# sob_firratechange: sample times: inherited; frame data: form B; outputs: prepare, then run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_firratechange
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlInitializeConditions
  mdlVELCG
  mdlGetCompiledDataInfo)
# sob_fwdbacksubst: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_fwdbacksubst
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlVELCG)
# sob_idwt: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_idwt
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlInitializeConditions
  mdlVEL
  mdlVELCG)
# sob_interpolate: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_interpolate
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlVELCG)
# sob_ldlfactor: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_ldlfactor
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlVELCG)
# sob_levinson: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_levinson
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlVELCG)
# sob_lmsfilter: sample times: inherited, offset 1; frame data: the block's own; outputs: the block's own; terminate: the block's own records.
set(SYSOBJ_EXPORTS_sob_lmsfilter
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortNumberOfDimensions
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlInitializeConditions
  mdlVELCG)
# sob_lufactor: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_lufactor
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlVELCG)
# sob_oscillator: sample times: the block's own; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_oscillator
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetInputPortFrameData
  mdlStart
  mdlInitializeConditions
  mdlVELCG)
# sob_peakfinder: sample times: inherited, offset 1; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_peakfinder
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortFrameData
  mdlStart
  mdlVELCG)
# sob_polytolsf: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_polytolsf
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlInitializeConditions
  mdlVELCG)
# sob_sosfilter: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_sosfilter
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlInitializeConditions
  mdlUpdate
  mdlVELCG
  mdlGetCompiledDataInfo)
# sob_sqdecoder: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_sqdecoder
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlVELCG)
# sob_sqencoder: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_sqencoder
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlVELCG)
# sob_uniformdec: sample times: inherited; outputs: the block's own; terminate: form 4 (nothing).
set(SYSOBJ_EXPORTS_sob_uniformdec
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlVEL
  mdlVELCG)
# sob_uniformenc: sample times: inherited; outputs: the block's own; terminate: form 4 (nothing).
set(SYSOBJ_EXPORTS_sob_uniformenc
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlVEL
  mdlVELCG)
# sob_vardelay: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 2 (cache in a tsCalloc record).
set(SYSOBJ_EXPORTS_sob_vardelay
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortNumberOfDimensions
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlStart
  mdlInitializeConditions
  mdlUpdate
  mdlVELCG
  mdlGetCompiledDataInfo)
# sob_vqdecoder: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 3 (free the state).
set(SYSOBJ_EXPORTS_sob_vqdecoder
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlVELCG)
# sob_vqencoder: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_vqencoder
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlVELCG)
# sob_window: sample times: the block's own; frame data: the block's own; outputs: the block's own; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_window
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetDefaultPortDimensionInfo
  mdlSetInputPortNumberOfDimensions
  mdlSetInputPortDataType
  mdlSetOutputPortDataType
  mdlSetDefaultPortDataTypes
  mdlSetInputPortComplexSignal
  mdlSetOutputPortComplexSignal
  mdlSetInputPortFrameData
  mdlProcessParameters
  mdlStart
  mdlInitializeConditions
  mdlVELCG)
# sob_zerocross: sample times: inherited, offset 1; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
set(SYSOBJ_EXPORTS_sob_zerocross
  mdlSetInputPortDimensionInfo
  mdlSetOutputPortDimensionInfo
  mdlSetInputPortDataType
  mdlSetInputPortFrameData
  mdlStart
  mdlInitializeConditions
  mdlVELCG)

set(SYSOBJ_BUILDS sob_arrayvector sob_audioin sob_audioout sob_autocorr sob_chirp sob_convcorr sob_counter sob_cumsumprod sob_delayline sob_dwt sob_firratechange sob_fwdbacksubst sob_idwt sob_interpolate sob_ldlfactor sob_levinson sob_lmsfilter sob_lufactor sob_oscillator sob_peakfinder sob_polytolsf sob_sosfilter sob_sqdecoder sob_sqencoder sob_uniformdec sob_uniformenc sob_vardelay sob_vqdecoder sob_vqencoder sob_window sob_zerocross)

# The lists are kept as global properties, so that the blocks' folders see them.
set_property(GLOBAL PROPERTY SYSOBJ_BUILDS ${SYSOBJ_BUILDS})
foreach(build ${SYSOBJ_BUILDS})
  set_property(GLOBAL PROPERTY SYSOBJ_EXPORTS_${build} ${SYSOBJ_COMMON_EXPORTS} ${SYSOBJ_EXPORTS_${build}})
endforeach()

# add_system_object(NAME SOURCES ... [LIBRARIES ...]): the sob_* deliverable NAME, one of
# SYSOBJ_BUILDS, exporting the common methods and its own.
function(add_system_object name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBRARIES" ${ARGN})
  get_property(builds GLOBAL PROPERTY SYSOBJ_BUILDS)
  if(NOT name IN_LIST builds)
    message(FATAL_ERROR "add_system_object(${name}): not a system-object build")
  endif()
  get_property(exports GLOBAL PROPERTY SYSOBJ_EXPORTS_${name})
  add_deliverable(${name} KIND sysobj SOURCES ${S_SOURCES} EXPORTS ${exports}
    LIBRARIES sysobj ${S_LIBRARIES})
endfunction()
