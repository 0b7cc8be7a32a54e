// Run-time parameter data: access, and creation or update from double data converted to the
// parameter's type (round to nearest with ties away from zero, saturate; single by IEEE nearest;
// boolean non-zero -> 1). Complex data arrive as all real parts then all imaginary parts and are
// stored interleaved.
#pragma once

#include <qy.h>
#include <tes.h>

namespace DSPTesCommon {

void *GetRTPDataPtr(TesStruct *S, int index);  // valid until the parameter's next update
int GetRTPNumElements(TesStruct *S, int index);  // 0 for an unregistered parameter
bool GetRTPIsComplex(TesStruct *S, int index);
int GetRTPDTypeId(TesStruct *S, int index);  // -10 for an unregistered parameter

// Converts `data` (sourceType 0: doubles, complex as real parts then imaginary parts) to
// dstType and registers it as run-time parameter rtpIndex with the dimensions and name; the
// dependency list is stored. Failure: "dsphost:rtp:createFailed" (path, name, index) and false.
bool ConvertDTypeAndCreateRTP(TesStruct *S, const void *data, int numDims, const int *dims,
                              int sourceType, int complexity, int rtpIndex, const char *name,
                              int dstType, int further, bool flag, int numDlgParams,
                              const int *dlgParamIndices);
// Converts `data` into the existing storage of parameter rtpIndex (same element count and
// complexity). Failure: "dsphost:rtp:updateFailed" (path, index) and false.
bool ConvertDTypeAndUpdateRTP(TesStruct *S, int rtpIndex, const void *data, int sourceType,
                              int further);

// New storage (free with tsFree) holding the array converted to dstType: real arrays as
// elements, complex arrays interleaved. Logical and integer classes are read as double. Failure
// (a non-numeric array, an unknown type): "dsphost:rtp:conversionFailed" (path, label) and null.
// An empty array gives a valid one-element zeroed allocation.
void *CreateNewDataPtrFromQyArray(TesStruct *S, const qyArray *a, const char *label, int dstType);

}  // namespace DSPTesCommon
