// Accessors that reach the host through the record's service function, by service code. Each
// presets the data block with the answer that applies when the record has no service function
// (the call is then skipped), so a stand-alone record can run a block's sizes method. The
// function's own return value is never used.
#pragma once

#include <cstdint>

#include <tes.h>

namespace entry::service {

// Sends one request; false when the record has no service function.
bool send(TesStruct *S, int code, int index, void *block);

// Codes 20, 181, 185, 200, 296, 306, 315, 319, 321 (default 0) and 194 (default -1): int by index.
int indexedInt(TesStruct *S, int code, int index);
// Codes 42, 177 (default -1) and 190 (default 0): int, no index.
int plainInt(TesStruct *S, int code);
// Codes 307..310, 370, 371 (index, value) and 312 (value goes first): int, preset to the value.
int exchangeInt(TesStruct *S, int code, int index, int value);
// Codes 180, 184, 297, 313, 316, 317, 320, 322, 368, 369: hand an int over.
void setInt(TesStruct *S, int code, int index, int value);
// Codes 176, 182, 188: hand a byte over.
void setByte(TesStruct *S, int code, int index, uint8_t value);
// Code 186: hand a double over.
void setDouble(TesStruct *S, int code, int index, double value);
// Code 192: (index, a, b) as the data block.
void setIntTriple(TesStruct *S, int code, int index, int a, int b);
// Codes 43, 178: the value itself goes as the data-block pointer.
void passValue(TesStruct *S, int code, int index, intptr_t value);
// Code 302: the byte goes as the index, no data block.
void sendByteAsIndex(TesStruct *S, int code, uint8_t value);
// Codes 102, 179, 191, 233, 311: pointer, null by default.
void *indexedPointer(TesStruct *S, int code, int index);
// Codes 252, 260, 261, 263: pointer from a record (result, int -1, the rest 0).
void *pointerFromRecord(TesStruct *S, int code, int index);
// Codes 70, 71, 250, 251: (a, value, result) record; pointer.
void *pointerFromPair(TesStruct *S, int code, int a, intptr_t value);
// Codes 175, 193: (a, b, result) record; bool.
bool boolFromPair(TesStruct *S, int code, int a, int b);
// Code 189: bool by index; codes 226, 324: bool, no index.
bool indexedBool(TesStruct *S, int code, int index);
bool plainBool(TesStruct *S, int code);
// Code 183: char by index, '?' by default.
char indexedChar(TesStruct *S, int code, int index);
// Code 187: double by index, -1.0 by default; code 21: double, 0.0 by default.
double indexedDouble(TesStruct *S, int code, int index);
double plainDouble(TesStruct *S, int code);
// Code 236: (a, result -1, c, b, d) record; int.
int intFromRecord236(TesStruct *S, int a, int b, intptr_t c, uint8_t d);
// Code 303: (p, v, result) with index 1 when v is given, else 0; code 304: (p, v, result);
// code 305: (p, result). Int, 0 by default.
int pointerQuery303(TesStruct *S, void *p, const intptr_t *v);
int pointerQuery304(TesStruct *S, void *p, intptr_t v);
int pointerQuery305(TesStruct *S, void *p);

// The data blocks of the record-shaped requests.
struct PointerResultRecord {
  void *result = nullptr;
  int minusOne = -1;
  int zero1 = 0;
  intptr_t zero2 = 0;
};
struct PairPointerRecord {
  int a = 0;
  intptr_t value = 0;
  void *result = nullptr;
};
struct PairBoolRecord {
  int a = 0;
  int b = 0;
  bool result = false;
};
struct Record236 {
  int a = 0;
  int result = -1;
  intptr_t c = 0;
  int b = 0;
  uint8_t d = 0;
};
struct PointerValueRecord {
  void *p = nullptr;
  intptr_t v = 0;
  int result = 0;
};
struct PointerRecord {
  void *p = nullptr;
  int result = 0;
};

}  // namespace entry::service
