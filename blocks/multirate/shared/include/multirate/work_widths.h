// What the multirate FIR blocks' work-width methods share: the late check against the filter
// object's input lengths, the run-time parameters (IC and the dialog coefficients in a block's
// polyphase arrangement), the registration of the work vectors and the host hints.
#pragma once

#include <tes.h>

#include <memory>
#include <vector>

#include "multirate/dialog_params.h"
#include "multirate/fir_type_rules.h"

namespace multirate {

// Work-vector data type ids.
inline constexpr int kUint8Type = 3, kInt32Type = 6, kUint32Type = 7, kBooleanType = 8;

struct WorkVector {
  const char *name;
  int width;
  int type;
  int complexity;
  int usage = -1;  // -1: the block's usage for a built-in type (below 9), 0 for any other
};
// Registers count work vectors in their order; false when the host refused the count.
bool setWorkVectors(TesStruct *S, const WorkVector *vectors, int count, int builtInUsage);

// A hooked record learns whether the block processes frames (columns as channels).
void sendFrameBasedHint(TesStruct *S, bool frameBased);

// Input 0 of fixed point with a filter object of fixed-point arithmetic (viewed through its
// dialog parameters): the input's lengths must be the object's input lengths. False with the
// error status set.
bool checkFilterObjectInput(TesStruct *S, const params::FilterObjectParams &object);

// The dialog coefficients in a block's polyphase arrangement: count values (complex data as all
// real parts, then all imaginary parts) and their complexity.
using CoefficientArrangement = std::vector<double> (*)(TesStruct *S, int *count, bool *isComplex);

// Run-time parameters: IC (icParam, in the output's type and complexity) at 0 and, for dialog
// coefficients, the arrangement at 1 under name (in the coefficient type of the rules) with the
// coefficients' design-range record. False with the error status set.
struct CoefficientRtp {
  const char *name;
  CoefficientArrangement arrange;
  int designRange[3];
};
bool registerFirRunTimeParams(TesStruct *S, bool fromPort, int icParam, const CoefficientRtp &coefficients,
                              const FirTypeRules &rules);
// Tuned dialog coefficients: the arrangement again, into run-time parameter 1.
void updateCoefficientRtp(TesStruct *S, bool fromPort, CoefficientArrangement arrange);

// The arrangement's frame: count zeros (twice for complex coefficients) once the model's memory
// allows them, and the dialog coefficients to read from.
class DialogCoefficients {
 public:
  DialogCoefficients(TesStruct *S, int coefficientsParam, int count);
  ~DialogCoefficients();
  DialogCoefficients(const DialogCoefficients &) = delete;
  DialogCoefficients &operator=(const DialogCoefficients &) = delete;

  bool isComplex() const { return complex_; }
  // False when the memory or the parameter was refused (the error status is set).
  bool ready() const { return ready_; }
  // Position i of the arrangement takes coefficient k.
  void take(size_t i, int k);
  std::vector<double> release() { return std::move(values_); }

 private:
  struct Reader;
  bool complex_ = false, ready_ = false;
  size_t count_ = 0;
  std::vector<double> values_;
  std::unique_ptr<Reader> reader_;
};

}  // namespace multirate
