// Code generation of the wavelet blocks (method code 135): the tree of two-channel filter banks
// as loops, bank by bank in the order the run time calls them, each output summed tap by tap from
// zero in the order of the dsp_varn bank routines, the filter states carried across frames in the
// same work vectors.
#pragma once

namespace wavelet {

// The geometry of one instance, as its run-time record holds it.
struct TreeLayout {
  int channels = 0;     // C
  int frameLength = 0;  // N, full-rate rows per channel
  int levels = 0;       // L
  bool symmetric = false;
  bool multiPort = false;  // one port per subband
  bool lowpassIsLonger = false;
  int longHalfLength = 0;   // Kl
  int shortHalfLength = 0;  // Ks
  bool dataComplex = false;   // the working elements (states, WorkBuff, the output)
  bool coeffComplex = false;  // "LFILT" and "HFILT"
  bool useInportBuff = false;
};

// The inverse transform: subband inputs, one output; work vectors LongTapIdx, ShortTapIdx,
// LongTapBuf, ShortTapBuf, WorkBuff and InportBuff.
void generateSynthesisCode(void *cgHandle, const TreeLayout &layout);
// The forward transform: one input, subband outputs; work vectors PhaseIdx, TapDelayIndex, Sums,
// TapDelayBuff, WorkBuff and InportBuff.
void generateAnalysisCode(void *cgHandle, const TreeLayout &layout);

}  // namespace wavelet
