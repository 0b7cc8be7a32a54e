// Method bodies and small helpers every system-object build shares: sample times, frame data,
// outputs and terminate forms, dialog-parameter readers, tunability declarations, the predicates
// on parameters and ports, and the tracking of a variable-size input's channel count.
#pragma once

#include <MEROTesCommon.h>
#include <msgids/system_msg_ids.h>
#include <sysobj/tq.h>
#include <sysobj_entry/cache_bases.h>

#include <cstdint>
#include <string>

namespace sysobj_entry {

using sysobj::SysObjAdaptorYFun;

// Where a block source passes its block path to a message-id constructor: the system-object
// build has none (the constructors take NoBlockPath in its place).
inline sysmsg::NoBlockPath blockPathOf(const SysObjAdaptorYFun *) { return {}; }

// ---- Sample times -----------------------------------------------------------------------------

// Sample time 0 inherited (-1.0) with offset 0.0.
void initializeSampleTimesInherited(SysObjAdaptorYFun *A);
// Sample time 0 inherited (-1.0) with offset 1.0.
void initializeSampleTimesInheritedOffsetOne(SysObjAdaptorYFun *A);

// ---- Frame data -------------------------------------------------------------------------------

// Form A: the input port's flag; port 0 also sets output port 0 and answers that call's result.
bool setInputPortFrameDataFormA(SysObjAdaptorYFun *A, int port, int frame);
// Form B: the input port's flag, then output port 0 always; answers the output call's result.
bool setInputPortFrameDataFormB(SysObjAdaptorYFun *A, int port, int frame);

// ---- Outputs and terminate --------------------------------------------------------------------

// Runs the cache held in user data (mdlStart created it).
void outputsRunCache(SysObjAdaptorYFun *A);
// Form 1: deletes the cache held in user data, if any, and clears the slot (so a second
// terminate, or a start after it, finds nothing freed).
void terminateDeleteCache(SysObjAdaptorYFun *A);
// Form 2: user data is a record allocated with tsCalloc whose member `cache` points to the
// cache: deletes the cache when both are set, frees the record and clears the slot.
template <class Record, class Cache>
void terminateDeleteRecordAndCache(SysObjAdaptorYFun *A, Cache *Record::*cache) {
  auto *record = static_cast<Record *>(sysobj::tqGetUserData(A));
  if (record && record->*cache) {
    delete (record->*cache);
    record->*cache = nullptr;
  }
  MEROTesCommon::tsFree(record);
  sysobj::tqSetUserData(A, nullptr);
}
// Form 3: frees the state held in user data (tsFree accepts null) and clears the slot.
void terminateFreeState(SysObjAdaptorYFun *A);
// Form 4: nothing.
inline void terminateNothing(SysObjAdaptorYFun *) {}

// ---- Dialog parameters ------------------------------------------------------------------------

// The first element of parameter `index`, converted as the blocks read it. Missing or empty
// parameters and NaN read as 0; values beyond the target range saturate.
int32_t paramInt(const SysObjAdaptorYFun *A, int index);        // qyGetScalar, truncated
uint32_t paramWordLength(const SysObjAdaptorYFun *A, int index);  // qyGetScalar through 64 bits
int32_t paramPopup(const SysObjAdaptorYFun *A, int index);      // the double data, truncated
double paramDouble(const SysObjAdaptorYFun *A, int index);      // qyGetScalar
// The text of a char parameter (at most 1023 bytes); empty for another class.
std::string paramString(const SysObjAdaptorYFun *A, int index);
// The parameter is non-empty and its scalar is not 0 (NaN counts as not 0).
bool paramIsNonZero(const SysObjAdaptorYFun *A, int index);

// The three parameters m, m+1, m+2 of a fixed-point setting declared not tunable.
void declareSettingNotTunable(SysObjAdaptorYFun *A, int modeIndex);

// ---- Ports ------------------------------------------------------------------------------------

// Dimensions mode 1 (variable size).
bool isInputVariableSize(const SysObjAdaptorYFun *A, int port);

// ---- Channel-count tracking of a variable-size input ------------------------------------------

// The work vector (data type id 6, real, discrete state) that holds the recorded column count of
// input port 0; -1 until one is recorded.
void declareChannelCountWork(SysObjAdaptorYFun *A, int index, const char *name);
// At initial conditions: when input port 0 has more than one dimension, records its current
// column count (-1 when negative, or when not positive with zeroIsUnknown).
void recordChannelCount(SysObjAdaptorYFun *A, int workIndex, bool zeroIsUnknown);
// At a step: when input port 0 has more than one dimension, compares its current column count
// with the recorded one (recording it when none is). With skipEmpty an input of 0 rows and 0
// columns is not compared. A change raises "varSizeChannelsNotSupported" ("dsp:system") and
// answers false.
bool checkChannelCount(SysObjAdaptorYFun *A, int workIndex, bool skipEmpty);

}  // namespace sysobj_entry
