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

# What a build may export beyond the common methods, by the name the table below uses: each name
# stands for the methods after it, comma-separated (a port pair's input and output setters go
# together). A build's methods are exported in this order whatever order its names come in.
set(SYSOBJ_METHOD_FORMS
  PortDimensions          mdlSetInputPortDimensionInfo,mdlSetOutputPortDimensionInfo
  DefaultPortDimensions   mdlSetDefaultPortDimensionInfo
  InputNumberOfDimensions mdlSetInputPortNumberOfDimensions
  InputDataType           mdlSetInputPortDataType
  OutputDataType          mdlSetOutputPortDataType
  DefaultDataTypes        mdlSetDefaultPortDataTypes
  ComplexSignals          mdlSetInputPortComplexSignal,mdlSetOutputPortComplexSignal
  FrameData               mdlSetInputPortFrameData
  PortSampleTimes         mdlSetInputPortSampleTime,mdlSetOutputPortSampleTime
  ProcessParameters       mdlProcessParameters
  Start                   mdlStart
  InitializeConditions    mdlInitializeConditions
  Update                  mdlUpdate
  VEL                     mdlVEL
  VELCG                   mdlVELCG
  GetCompiledDataInfo     mdlGetCompiledDataInfo)

# system_object_exports(sob_name FORM ...): the export table's row of one build, kept as the
# global property SYSOBJ_EXPORTS_<sob_name> (the common methods, then the build's own).
function(system_object_exports build)
  set(methods ${SYSOBJ_COMMON_EXPORTS})
  set(known)
  set(forms ${SYSOBJ_METHOD_FORMS})
  while(forms)
    list(POP_FRONT forms form form_methods)
    if(form IN_LIST ARGN)
      string(REPLACE "," ";" form_methods "${form_methods}")
      list(APPEND methods ${form_methods})
    endif()
    list(APPEND known ${form})
  endwhile()
  foreach(form ${ARGN})
    if(NOT form IN_LIST known)
      message(FATAL_ERROR "system_object_exports(${build}): unknown method form ${form}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY SYSOBJ_EXPORTS_${build} ${methods})
endfunction()

# sob_arrayvector: sample times: inherited; outputs: the block's own; terminate: form 1 (delete the cache).
system_object_exports(sob_arrayvector PortDimensions DefaultPortDimensions InputNumberOfDimensions
  InputDataType OutputDataType DefaultDataTypes ComplexSignals ProcessParameters Start VELCG
  GetCompiledDataInfo)
# sob_audioin: sample times: the block's own; outputs: the block's own; terminate: the block's own records.
system_object_exports(sob_audioin ProcessParameters Start Update VELCG)
# sob_audioout: sample times: inherited; outputs: the block's own; terminate: the block's own records.
system_object_exports(sob_audioout PortDimensions InputDataType ProcessParameters Start Update VELCG)
# sob_autocorr: sample times: inherited; outputs: the block's own; terminate: form 2 (cache in a tsCalloc record).
system_object_exports(sob_autocorr PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes ComplexSignals Start VELCG)
# sob_chirp: sample times: the block's own; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_chirp ProcessParameters Start InitializeConditions VEL VELCG)
# sob_convcorr: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_convcorr PortDimensions DefaultPortDimensions InputDataType OutputDataType
  ComplexSignals FrameData Start VELCG)
# sob_counter: sample times: the block's own; frame data: the block's own; outputs: the block's own; terminate: the block's own records.
system_object_exports(sob_counter PortDimensions InputDataType DefaultDataTypes FrameData ProcessParameters
  Start InitializeConditions VELCG)
# sob_cumsumprod: sample times: the block's own; frame data: form A; outputs: the block's own; terminate: form 2 (cache in a tsCalloc record).
system_object_exports(sob_cumsumprod PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes ComplexSignals FrameData PortSampleTimes Start InitializeConditions VELCG)
# sob_delayline: sample times: inherited, offset 1; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_delayline PortDimensions DefaultPortDimensions InputDataType OutputDataType
  ComplexSignals FrameData Start InitializeConditions Update VELCG)
# sob_dwt: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_dwt PortDimensions InputDataType OutputDataType ComplexSignals FrameData Start
  InitializeConditions VEL VELCG)
# sob_firratechange: sample times: inherited; frame data: form B; outputs: prepare, then run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_firratechange PortDimensions InputDataType OutputDataType DefaultDataTypes
  ComplexSignals FrameData Start InitializeConditions VELCG GetCompiledDataInfo)
# sob_fwdbacksubst: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_fwdbacksubst PortDimensions InputDataType OutputDataType DefaultDataTypes
  ComplexSignals FrameData Start VELCG)
# sob_idwt: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_idwt PortDimensions InputDataType OutputDataType ComplexSignals FrameData Start
  InitializeConditions VEL VELCG)
# sob_interpolate: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_interpolate PortDimensions DefaultPortDimensions InputDataType OutputDataType
  FrameData ProcessParameters Start VELCG)
# sob_ldlfactor: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 1 (delete the cache).
system_object_exports(sob_ldlfactor PortDimensions InputDataType OutputDataType DefaultDataTypes
  ComplexSignals FrameData Start VELCG)
# sob_levinson: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_levinson PortDimensions DefaultPortDimensions InputDataType OutputDataType
  ComplexSignals FrameData Start VELCG)
# sob_lmsfilter: sample times: inherited, offset 1; frame data: the block's own; outputs: the block's own; terminate: the block's own records.
system_object_exports(sob_lmsfilter PortDimensions DefaultPortDimensions InputNumberOfDimensions InputDataType
  OutputDataType DefaultDataTypes ComplexSignals FrameData ProcessParameters Start InitializeConditions VELCG)
# sob_lufactor: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 1 (delete the cache).
system_object_exports(sob_lufactor PortDimensions InputDataType OutputDataType DefaultDataTypes ComplexSignals
  FrameData Start VELCG)
# sob_oscillator: sample times: the block's own; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_oscillator PortDimensions InputDataType FrameData Start InitializeConditions VELCG)
# sob_peakfinder: sample times: inherited, offset 1; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_peakfinder PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes FrameData Start VELCG)
# sob_polytolsf: sample times: inherited; frame data: the block's own; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_polytolsf PortDimensions DefaultPortDimensions InputDataType OutputDataType
  FrameData ProcessParameters Start InitializeConditions VELCG)
# sob_sosfilter: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 1 (delete the cache).
system_object_exports(sob_sosfilter PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes ComplexSignals FrameData ProcessParameters Start InitializeConditions Update VELCG
  GetCompiledDataInfo)
# sob_sqdecoder: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_sqdecoder PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes FrameData ProcessParameters Start VELCG)
# sob_sqencoder: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_sqencoder PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes FrameData ProcessParameters Start VELCG)
# sob_uniformdec: sample times: inherited; outputs: the block's own; terminate: form 4 (nothing).
system_object_exports(sob_uniformdec InputDataType OutputDataType VEL VELCG)
# sob_uniformenc: sample times: inherited; outputs: the block's own; terminate: form 4 (nothing).
system_object_exports(sob_uniformenc InputDataType OutputDataType VEL VELCG)
# sob_vardelay: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 2 (cache in a tsCalloc record).
system_object_exports(sob_vardelay PortDimensions InputNumberOfDimensions InputDataType OutputDataType
  ComplexSignals FrameData Start InitializeConditions Update VELCG GetCompiledDataInfo)
# sob_vqdecoder: sample times: inherited; frame data: form A; outputs: the block's own; terminate: form 3 (free the state).
system_object_exports(sob_vqdecoder PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes FrameData ProcessParameters Start VELCG)
# sob_vqencoder: sample times: inherited; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_vqencoder PortDimensions DefaultPortDimensions InputDataType OutputDataType
  DefaultDataTypes FrameData ProcessParameters Start VELCG)
# sob_window: sample times: the block's own; frame data: the block's own; outputs: the block's own; terminate: form 1 (delete the cache).
system_object_exports(sob_window PortDimensions DefaultPortDimensions InputNumberOfDimensions InputDataType
  OutputDataType DefaultDataTypes ComplexSignals FrameData ProcessParameters Start InitializeConditions VELCG)
# sob_zerocross: sample times: inherited, offset 1; frame data: the block's own; outputs: run the cache; terminate: form 1 (delete the cache).
system_object_exports(sob_zerocross PortDimensions InputDataType FrameData Start InitializeConditions VELCG)

set(SYSOBJ_BUILDS sob_arrayvector sob_audioin sob_audioout sob_autocorr sob_chirp sob_convcorr sob_counter sob_cumsumprod sob_delayline sob_dwt sob_firratechange sob_fwdbacksubst sob_idwt sob_interpolate sob_ldlfactor sob_levinson sob_lmsfilter sob_lufactor sob_oscillator sob_peakfinder sob_polytolsf sob_sosfilter sob_sqdecoder sob_sqencoder sob_uniformdec sob_uniformenc sob_vardelay sob_vqdecoder sob_vqencoder sob_window sob_zerocross)

# The list is kept as a global property, so that the blocks' folders see it; every build has its row.
set_property(GLOBAL PROPERTY SYSOBJ_BUILDS ${SYSOBJ_BUILDS})
foreach(build ${SYSOBJ_BUILDS})
  get_property(row GLOBAL PROPERTY SYSOBJ_EXPORTS_${build} SET)
  if(NOT row)
    message(FATAL_ERROR "${build} has no row in the export table")
  endif()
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
