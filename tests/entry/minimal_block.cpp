// A second block build for the entry-layer tests: a sizes method and an old-style
// code-generation writer (mdlVEL) only; no update, parameter processing or mdlVELCG.
//
// Dialog parameter 0 picks what mdlVEL writes; parameter 1 is the declared real work-vector
// length. mdlVEL reports each writer call's result as a warning "result <n>".
#include <entry/block_definition.h>
#include <entry/block_warning.h>
#include <entry/dialog_params.h>
#include <entry/vel_records.h>

#include <string>

namespace {

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqGetSizes(S)[tes::kSizeNumRWork] = entry::getIntParam(S, 1);
}

void report(TesStruct *S, int result) {
  entry::printBlockWarning(S, ("result " + std::to_string(result)).c_str());
}

void writeRecords(TesStruct *S) {
  using namespace entry;
  static const double coeffs[2] = {0.5, -0.25};
  static const int qmode = 3;
  static const float re[2] = {1.0f, 2.0f};
  switch (getIntParam(S, 0)) {
    case 1:  // nothing to write
      report(S, tqWriteVELParamSettings(S, 0, nullptr));
      report(S, writeVELParameters(S, 0, nullptr));
      break;
    case 2:  // a complete settings record
      report(S, tqWriteVELParamSettings(S, {vel::scalar("QMode", &qmode, tes::kTypeInt32),
                                            vel::doubleScalar("Gain", 1.5),
                                            vel::doubleVector("Coeffs", coeffs, 2),
                                            vel::doubleMatrix("Empty", nullptr, 0, 0)}));
      break;
    case 3:  // half-empty matrix
      report(S, tqWriteVELParamSettings(S, {vel::doubleMatrix("M", coeffs, 0, 3)}));
      break;
    case 4:  // empty vector with no data, then a non-empty one with no data
      report(S, writeVELNameValuePair(S, 4, "V", nullptr, 0, 0));
      report(S, writeVELNameValuePair(S, 4, "V", nullptr, 0, 2));
      break;
    case 5:  // complex matrix without an imaginary array, with and without the "required" bit
      report(S, writeVELComplexMatrixPair(S, "C", re, nullptr, tes::kTypeSingle, 1, 2));
      report(S, writeVELComplexMatrixPair(S, "C", re, nullptr, tes::kTypeSingle | kVELImagRequired,
                                          1, 2));
      break;
    case 6:  // work-vector records
      report(S, writeVELWorkVect(S, "RWork", {{"a", 3}, {"b", 4}}));
      break;
    case 7:
      report(S, writeVELWorkVect(S, "DWork", {{"a", 3}}));
      break;
    case 8:  // parameter records: a vector, then a scalar (not a parameter type)
      report(S, writeVELParameters(S, {vel::withSecond(vel::doubleVector("P", coeffs, 2), &qmode)}));
      report(S, writeVELParameters(S, {vel::scalar("Q", &qmode, tes::kTypeInt32)}));
      break;
    case 9:  // a settings entry of an unknown type, and a pair of one
      report(S, tqWriteVELParamSettings(S, {VELEntry{11, "X"}}));
      report(S, writeVELNameValuePair(S, 11, "X", &qmode));
      break;
    case 10:  // a pair without a name
      report(S, writeVELNameValuePair(S, 6, "", &qmode, tes::kTypeInt32));
      break;
    default:
      break;
  }
}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{"tst_entryminimal",
                                     {.mdlInitializeSizes = sizes, .mdlVEL = writeRecords}};
  return block;
}
