#include "cg/record_binding.h"

#include <cstring>

#include <tes_ops.h>
#include <tes_record.h>

#include "cg/errors.h"

namespace CG {

using namespace TypeFactory;

Type typeOfRecordDataType(const TesStruct_tag *S, int id) {
  if (id >= 0 && id <= 8) return BlockCodeContext::builtinType(id);
  const tes::DataTypeInfo *info = tqGetDataTypeInfo(S, id);
  if (!info) return Type();
  if (info->scaledDouble) return doubleType();
  if (info->isFixedPoint) return fixptType(info->isSigned, info->wordLength, info->fractionLength);
  return Type();
}

namespace {

std::vector<int64_t> dimsOf(const int *d, int n) {
  std::vector<int64_t> out;
  if (d)
    for (int i = 0; i < n; ++i) out.push_back(d[i]);
  return out;
}

// Elements of a port's storage: a variable-size signal's largest size, not its current one.
int64_t storageWidth(int currentWidth, const std::vector<int64_t> &dims, bool variableSize) {
  if (!variableSize || dims.empty()) return currentWidth;
  int64_t n = 1;
  for (int64_t d : dims) n *= d;
  return n;
}

}  // namespace

void describeBlockFromRecord(BlockCodeContext &ctx, const TesStruct_tag *S) {
  if (!S) fail("no instance record to describe");
  if (!ctx.unit().fixptTypeOfId) ctx.unit().fixptTypeOfId = [S](int id) { return typeOfRecordDataType(S, id); };
  const std::string path = tqGetPath(S) ? tqGetPath(S) : "?";
  ctx.inputs.clear();
  ctx.outputs.clear();
  ctx.dworks.clear();
  ctx.params.clear();
  ctx.sameDims.clear();
  ctx.outputDimsRules.clear();
  for (const auto &[in, out] : S->sameDimsPairs)
    if (tqGetInputPortDimensionsMode(S, in) == 1 && tqGetOutputPortDimensionsMode(S, out) == 1)
      ctx.sameDims.emplace_back(in, out);
  for (const auto &rule : S->dimsRules)
    if (rule.cgRule) {
      auto *record = const_cast<TesStruct_tag *>(S);
      ctx.outputDimsRules.push_back(
          [record, cg = rule.cgRule, port = rule.outPort](VELCG::CGIR_Block_IF *block) { cg(record, block, port); });
    }
  for (int p = 0; p < tqGetNumInputPorts(S); ++p) {
    const std::vector<int64_t> dims = dimsOf(tqGetInputPortDimensions(S, p), tqGetInputPortNumDimensions(S, p));
    const bool variable = tqGetInputPortDimensionsMode(S, p) == 1;
    ctx.inputs.emplace_back(tqGetInputPortDataType(S, p), storageWidth(tqGetInputPortWidth(S, p), dims, variable),
                            tqGetInputPortComplexSignal(S, p) == 1, dims, variable);
  }
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p) {
    const std::vector<int64_t> dims = dimsOf(tqGetOutputPortDimensions(S, p), tqGetOutputPortNumDimensions(S, p));
    const bool variable = tqGetOutputPortDimensionsMode(S, p) == 1;
    ctx.outputs.emplace_back(tqGetOutputPortDataType(S, p), storageWidth(tqGetOutputPortWidth(S, p), dims, variable),
                             tqGetOutputPortComplexSignal(S, p) == 1, dims, variable);
  }
  for (int i = 0; i < tqGetNumDWork(S); ++i) {
    const char *name = tqGetDWorkName(S, i);
    ctx.dworks.emplace_back(name ? name : "", tqGetDWorkDataType(S, i), tqGetDWorkWidth(S, i), tqGetDWorkComplexSignal(S, i));
  }
  for (int i = 0; i < tqGetNumRunTimeParams(S); ++i) {
    const TesRunTimeParam *r = tqGetRunTimeParam(S, i);
    if (!r) fail("run-time parameter " + std::to_string(i) + " of '" + path + "' is not set");
    StorageDesc d(r->name, r->dataType, r->numElements, r->complexity == 1);
    Type e = typeOfRecordDataType(S, r->dataType);
    if (!e) fail("run-time parameter '" + r->name + "' of '" + path + "' has data-type id " + std::to_string(r->dataType));
    const int64_t elementBytes = e.storageBytes() * (d.complex ? 2 : 1);
    const int size = tqGetDataTypeSize(S, r->dataType);
    if (size != e.storageBytes())
      fail("data-type id " + std::to_string(r->dataType) + " takes " + std::to_string(size) + " bytes in the record and " +
           std::to_string(e.storageBytes()) + " in generated code");
    if (r->numElements > 0 && r->data) {
      d.initialBytes.resize(static_cast<size_t>(elementBytes * r->numElements));
      std::memcpy(d.initialBytes.data(), r->data, d.initialBytes.size());
    }
    if (r->numElements <= 0) d.width = 1;  // an empty parameter still gets one (zero) element of storage
    ctx.params.push_back(std::move(d));
  }
}

}  // namespace CG
