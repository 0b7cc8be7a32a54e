// Host service accessors: each presets its data block with the "no host function" answer.
#include <entry/service_accessors.h>

namespace entry::service {

bool send(TesStruct *S, int code, int index, void *block) {
  TesCallInfo *ci = S ? tqGetCallInfo(S) : nullptr;
  if (!ci || !ci->service) return false;
  ci->service(S, code, index, block);
  return true;
}

int indexedInt(TesStruct *S, int code, int index) {
  int value = code == 194 ? -1 : 0;
  send(S, code, index, &value);
  return value;
}

int plainInt(TesStruct *S, int code) {
  int value = code == 190 ? 0 : -1;
  send(S, code, 0, &value);
  return value;
}

int exchangeInt(TesStruct *S, int code, int index, int value) {
  int block = value;
  send(S, code, index, &block);
  return block;
}

void setInt(TesStruct *S, int code, int index, int value) { send(S, code, index, &value); }

void setByte(TesStruct *S, int code, int index, uint8_t value) { send(S, code, index, &value); }

void setDouble(TesStruct *S, int code, int index, double value) { send(S, code, index, &value); }

void setIntTriple(TesStruct *S, int code, int index, int a, int b) {
  int block[3] = {index, a, b};
  send(S, code, index, block);
}

void passValue(TesStruct *S, int code, int index, intptr_t value) {
  send(S, code, index, reinterpret_cast<void *>(value));
}

void sendByteAsIndex(TesStruct *S, int code, uint8_t value) { send(S, code, value, nullptr); }

void *indexedPointer(TesStruct *S, int code, int index) {
  void *result = nullptr;
  send(S, code, index, &result);
  return result;
}

void *pointerFromRecord(TesStruct *S, int code, int index) {
  PointerResultRecord r;
  send(S, code, index, &r);
  return r.result;
}

void *pointerFromPair(TesStruct *S, int code, int a, intptr_t value) {
  PairPointerRecord r{a, value, nullptr};
  send(S, code, 0, &r);
  return r.result;
}

bool boolFromPair(TesStruct *S, int code, int a, int b) {
  PairBoolRecord r{a, b, false};
  send(S, code, 0, &r);
  return r.result;
}

bool indexedBool(TesStruct *S, int code, int index) {
  uint8_t value = 0;
  send(S, code, index, &value);
  return value != 0;
}

bool plainBool(TesStruct *S, int code) { return indexedBool(S, code, 0); }

char indexedChar(TesStruct *S, int code, int index) {
  char value = '?';
  send(S, code, index, &value);
  return value;
}

double indexedDouble(TesStruct *S, int code, int index) {
  double value = -1.0;
  send(S, code, index, &value);
  return value;
}

double plainDouble(TesStruct *S, int code) {
  double value = 0.0;
  send(S, code, 0, &value);
  return value;
}

int intFromRecord236(TesStruct *S, int a, int b, intptr_t c, uint8_t d) {
  Record236 r{a, -1, c, b, d};
  send(S, 236, 0, &r);
  return r.result;
}

int pointerQuery303(TesStruct *S, void *p, const intptr_t *v) {
  PointerValueRecord r{p, v ? *v : 0, 0};
  send(S, 303, v ? 1 : 0, &r);
  return r.result;
}

int pointerQuery304(TesStruct *S, void *p, intptr_t v) {
  PointerValueRecord r{p, v, 0};
  send(S, 304, 0, &r);
  return r.result;
}

int pointerQuery305(TesStruct *S, void *p) {
  PointerRecord r{p, 0};
  send(S, 305, 0, &r);
  return r.result;
}

}  // namespace entry::service
