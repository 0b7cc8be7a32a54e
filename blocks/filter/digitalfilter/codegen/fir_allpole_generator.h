// Code generator of the FIR and all-pole filters (filter types 1 and 2): the output function of
// every structure (direct form, transposed, lattice, symmetric and antisymmetric direct form) on
// both data paths, and the initialize function that resets the circular-buffer position and
// copies the initial conditions into the states.
#pragma once

#include "generator_common.h"

namespace digitalfilter::codegen {

class VELCG_POLES_OR_ZEROS : public GeneratorBase {
 public:
  VELCG_POLES_OR_ZEROS(TesStruct *S, void *hostData, bool coeffsFromDialog, bool normalizeByA0, int accumTypeId,
                       int prodTypeId, int tapSumTypeId, int numChannels, int frameLength, int rounding, int overflow,
                       int filterType, int structure);

  void config() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override;

 private:
  void generateFirAllPoleStateInit(int count, bool zeroLast);
  void generateAllPoleDivideByA0(const NumRef &v, const IdxRef &i, const NumRef &coeffs);

  void generateFirDF(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateAllPoleDFFltpt(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateAllPoleDFFixpt(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateFirTDF(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateAllPoleTDF(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateFirLattice(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateAllPoleLattice(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateFirDFSymmetric(const NumRef &u, const NumRef &y, const NumRef &states, const NumRef &coeffs);
  void generateTapPairSum(const NumRef &tapsum, const NumRef &states, const IdxRef &memIdx, const IdxRef &dataIdx,
                          bool symmetric);
  // The default product and accumulator types of the fixed-point emitters.
  void setProductAndSumTypes();

  bool coeffsFromDialog;
  bool normalizeByA0;
  int frameLength;
  int numChannels;
  int statesPerChannel;
  int filterType;
  int structure;
  int tapSumTypeId;
  bool coeffsComplex;
  bool coeffsPerFrame;
  Type accumType;
  Type prodType;
  Type accumRealType;
};

}  // namespace digitalfilter::codegen
