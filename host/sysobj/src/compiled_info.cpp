// The answer of mdlGetCompiledDataInfo: a struct of [signed, word length, fraction length] rows.
#include <MEROTesCommon.h>

#include <vector>

namespace MEROTesCommon {

qyArray *dspGetCompiledFixedPointInfoStruct(const sysobj::SysObjAdaptorYFun *A,
                                            const std::map<std::string, int> &info) {
  std::vector<const char *> names;
  names.reserve(info.size());
  for (const auto &entry : info) names.push_back(entry.first.c_str());
  qyArray *result = qyCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
  if (!result) return nullptr;
  const TesStruct *S = sysobj::recordOf(A);
  int field = 0;
  for (const auto &entry : info) {
    qyArray *row = qyCreateDoubleMatrix(1, 3, qyREAL);
    double *v = qyGetPr(row);
    const tes::DataTypeInfo *type = S ? tqGetDataTypeInfo(S, entry.second) : nullptr;
    if (type) {
      v[0] = type->isFloat ? 1.0 : (type->isSigned ? 1.0 : 0.0);
      v[1] = type->isFloat ? 0.0 : type->wordLength;
      v[2] = type->isFloat ? 0.0 : type->fractionLength;
    }
    qySetFieldByNumber(result, 0, field++, row);
  }
  return result;
}

}  // namespace MEROTesCommon
