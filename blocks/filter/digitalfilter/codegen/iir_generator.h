// Code generator of the IIR filters (filter type 0, more than one coefficient on a side): the
// output function of the direct forms I, I transposed, II and II transposed on both data paths,
// and the initialize function that resets the circular positions and fills the states.
#pragma once

#include "generator_common.h"

namespace digitalfilter::codegen {

class VELCGIIR : public GeneratorBase {
 public:
  VELCGIIR(TesStruct *S, void *hostData, bool coeffsFromDialog, bool normalizeByA0, int numAccumId, int numProdId,
           int denAccumId, int denProdId, int multiplicandTypeId, int numOrder, int denOrder, int numChannels,
           int frameLength, int rounding, int overflow, int structure);

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }
  void generateOutputFcn() override;
  void generateInitializeFcn() override;

 private:
  void generateIirDF1Fixpt(const NumRef &u, const NumRef &y, const NumRef &b, const NumRef &a);
  void generateIirDF1Fltpt(const NumRef &u, const NumRef &y, const NumRef &b, const NumRef &a);
  void generateIirDF1TFixpt(const NumRef &u, const NumRef &y, const NumRef &b, const NumRef &a);
  void generateIirDF1TFltpt(const NumRef &u, const NumRef &y, const NumRef &b, const NumRef &a);
  void generateIirDF2Fixpt(const NumRef &u, const NumRef &y, const NumRef &S, Type stateType, const NumRef &b,
                           const NumRef &a);
  void generateIirDF2Fltpt(const NumRef &u, const NumRef &y, const NumRef &S, Type stateType, const NumRef &b,
                           const NumRef &a);
  void generateIirDF2T(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &b, const NumRef &a);
  void generateDivideByA0(const NumRef &v, const IdxRef &i, const NumRef &a);

  void generateIirDF1StateInitFixpt(int zeroDWork, int poleDWork, int ic, int ic2, bool transposed);
  void generateIirDF1StateInitFltpt(int dwork, int ic, int ic2);
  void generateIirDF2StateInit(int dwork, int ic, int L, int count, bool icFirst);
  // False after raising "initCondWrongDims" for a count the simulation refuses too.
  bool initialCountValid(int count, int order, const char *key);

  void numeratorTypes();
  void denominatorTypes();

  int multiplicandTypeId;
  bool coeffsFromDialog;
  bool normalizeByA0;
  int frameLength;
  int numChannels;
  int numOrder;
  int denOrder;
  int maxOrderPlusOne;
  int minOrder;
  int structure;
  bool denCoeffsComplex;
  bool coeffsPerFrame;
  Type numAccumType, numProdType, denAccumType, denProdType, numAccumRealType, denAccumRealType;
};

}  // namespace digitalfilter::codegen
