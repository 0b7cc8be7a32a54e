// The run-time state of one block instance. The work-width method keeps an UpFIRBlockData record
// in the user data and creates the cache in it; start binds the cache to the buffers of the run
// (refresh), the block methods drive it through the root's operations, and terminate deletes both.
#pragma once

#include <multirate/run_time_cache.h>
#include <tes.h>

#include <cstdint>

namespace firinterp {

// outputs(): one input step, F*L outputs per channel into the output port or the half of
// OutBuff named by wrtBufIdx (then toggled).
class TunableUpFIRYFcnCache : public multirate::RunTimeCache {
 public:
  // Sample path: the step's input enters the tap delay line.
  virtual void update() = 0;
  // Binds the buffers of the current run; false when the scratch cannot be had.
  virtual bool refresh(TesStruct *S) = 0;
  // The rows of a variable-size input at this step (columns as channels, single rate).
  virtual void setFrameSize(int rows) = 0;
};

struct UpFIRBlockData {
  TunableUpFIRYFcnCache *cache;
  int numChans;
  int frameSize;
  int interpFactor;
  int numCoeffs;
  int phaseLength;
  int outHalfLength;
  int outFrameSize;
  int outElementBytes;
  int outChanBytes;
  int chanOutLength;
  int chanHalfBytes;
  int secondHalfOffset;
  int secondHalfOffsetBytes;
  int readWrap;
  bool isMultirate;
  TesStruct *block;
};

// The sizes and flags of the record from the settled ports (cache left null).
UpFIRBlockData blockData(TesStruct *S);

// The floating-point cache of a type index 4*single + 2*complex input + complex coefficients.
TunableUpFIRYFcnCache *createUpFIRCacheFltpt(TesStruct *S, const UpFIRBlockData &data, int typeIndex);

// One output step of the multirate double buffer: D rows of each channel from ReadIdx on, which
// then moves on by D and wraps after 2M. Returns the new read position.
int readOutBuffRows(const unsigned char *outBuff, unsigned char *output, int32_t *readIdx, int rows, int channels,
                    int elementBytes, int chanLength, int secondHalfOffsetBytes);

}  // namespace firinterp

namespace firinterp {

// The fixed-point cache (every input that does not take the floating-point path); null with the
// error status set when its types cannot be formed.
TunableUpFIRYFcnCache *createUpFIRCacheFixpt(TesStruct *S, const UpFIRBlockData &data);

}  // namespace firinterp
