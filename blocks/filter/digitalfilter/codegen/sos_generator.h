// Code generator of the second-order-section cascades (filter type 3): the output function of the
// direct forms I, I transposed, II and II transposed on both data paths, and the initialize
// function that copies the initial states.
#pragma once

#include <functional>

#include "generator_common.h"

namespace digitalfilter::codegen {

class VELCGBiquad : public GeneratorBase {
 public:
  VELCGBiquad(TesStruct *S, void *hostData, int numAccumId, int numProdId, int denAccumId, int denProdId,
              int stageInId, int stageOutId, int multiplicandTypeId, int numSections, int numChannels,
              int frameLength, int rounding, int overflow, int structure);

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }
  void generateOutputFcn() override;
  void generateInitializeFcn() override;

 private:
  void generateStateInit(int dworkIndex, int rtpIndex, int count);
  void generateSosDF1Fltpt(const NumRef &u, const NumRef &y, const NumRef &Z, const NumRef &P, const NumRef &c,
                           const NumRef &s);
  void generateSosDF1TFltpt(const NumRef &u, const NumRef &y, const NumRef &N, const NumRef &D, const NumRef &c,
                            const NumRef &s);
  void generateSosDF2Fltpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &c, const NumRef &s);
  void generateSosDF2TFltpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &c, const NumRef &s);
  void generateSosDF1Fixpt(const NumRef &u, const NumRef &y, const NumRef &Z, const NumRef &P, const NumRef &b,
                           const NumRef &a, const NumRef &s);
  void generateSosDF1TFixpt(const NumRef &u, const NumRef &y, const NumRef &N, const NumRef &D, const NumRef &b,
                            const NumRef &a, const NumRef &s, Type multiplicandType);
  void generateSosDF2Fixpt(const NumRef &u, const NumRef &y, const NumRef &S, Type stateType, const NumRef &b,
                           const NumRef &a, const NumRef &s);
  void generateSosDF2TFixpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &b, const NumRef &a,
                            const NumRef &s);
  void numeratorTypes();
  void denominatorTypes();

  // The frame of every section emitter: locals, channel, sample and section loops and the scale
  // values; the body writes one section of one sample (sos_emitters.cpp).
  struct SectionValues {
    NumRef stageIn, stageOut;
    NumRef numAccum, denAccum;  // fixed point only
  };
  struct SectionIndices {
    IdxRef memIdx, numIdx, denIdx;
  };
  using SectionBody = std::function<void(const SectionValues &, const SectionIndices &)>;
  void fltptSections(const NumRef &u, const NumRef &y, const NumRef &s, const SectionBody &body);
  void fixptSections(const NumRef &u, const NumRef &y, const NumRef &s, const SectionBody &body);

  int multiplicandTypeId;
  int frameLength;
  int numChannels;
  int numSections;
  int structure;
  Type numAccumType, numProdType, denAccumType, denProdType, stageInType, stageOutType;
  Type numAccumRealType, denAccumRealType, stageInRealType, outputBaseType;
};

}  // namespace digitalfilter::codegen
