#include "filter_layout.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include "filter_shared.h"

namespace digitalfilter {

FilterLayout computeLayout(TesStruct *S, const FilterParams &p) {
  FilterLayout l;
  l.numChannels = getNumChannels(S);
  l.frameLength = getFrameLength(S);
  l.floatPath = entry::useFloatingPointPath(S, 0);
  if (p.filterType == FilterType::Sos) {
    entry::BaseMsgID fragment;
    DSPTesCommon::dspParam sos(S, PRODUCT_PREFIX_DSP, param::kSosMatrix,
                               entry::mapBlkSosMatrixMsgID(fragment));
    l.numSections = sos.getNumberOfColumns();
    return l;
  }
  if (p.coeffsFromRtp()) {
    l.numCount = DSPTesCommon::GetRTPNumElements(S, kRtp1);
    l.denCount = p.filterType == FilterType::Iir ? DSPTesCommon::GetRTPNumElements(S, kRtp2) : 0;
    return l;
  }
  const int frames = l.frameLength > 0 ? l.frameLength : 1;
  const bool divide = p.perSampleCoeffs && !p.isSymmetricFir();
  l.numCount = tqGetInputPortWidth(S, 1);
  if (divide) l.numCount /= frames;
  if (p.filterType == FilterType::Iir) {
    l.denCount = tqGetInputPortWidth(S, 2);
    if (divide) l.denCount /= frames;
  }
  return l;
}

bool hasTwoStateSides(const FilterParams &p) {
  return (p.filterType == FilterType::Iir || p.filterType == FilterType::Sos) && p.isDF1Family();
}

int ic2RtpIndex(const FilterParams &p, bool floatPath) {
  if (p.coeffsFromPorts()) return 1;
  if (p.filterType == FilterType::Sos) return floatPath ? 3 : 4;
  return 3;
}

CoefficientSource coefficientSource(TesStruct *S, const FilterParams &p) {
  using namespace DSPTesCommon;
  CoefficientSource c;
  const bool iir = p.filterType == FilterType::Iir;
  if (p.coeffsFromRtp()) {
    c.first = GetRTPDataPtr(S, kRtp1);
    c.firstCount = GetRTPNumElements(S, kRtp1);
    c.complex = GetRTPIsComplex(S, kRtp1);
    if (iir) {
      c.second = GetRTPDataPtr(S, kRtp2);
      c.secondCount = GetRTPNumElements(S, kRtp2);
    }
  } else {
    c.first = tqGetInputPortSignal(S, 1);
    c.firstCount = tqGetInputPortWidth(S, 1);
    c.complex = isInputComplex(S, 1);
    if (iir) {
      c.second = tqGetInputPortSignal(S, 2);
      c.secondCount = tqGetInputPortWidth(S, 2);
    }
  }
  return c;
}

int setCount(int bufferCount, const FilterParams &p, int frameLength) {
  if (p.singleCoeffSet() || frameLength <= 0) return bufferCount;
  return bufferCount / frameLength;
}

}  // namespace digitalfilter
