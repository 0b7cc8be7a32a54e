// The overwrite values block's parameter checks: popups, the integer values of every selection
// with the bounds their positions need, and ending indices not before starting ones.
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>

#include "overwrite_params.h"

namespace overwrite {

namespace {

using namespace DSPTesCommon;
using signalmgmt::hasError;
using signalmgmt::paramInt;

enum Start { kFirst = 1, kStartIndex = 2, kStartFromLast = 3, kStartLast = 4, kStartFromMiddle = 5, kStartMiddle = 6 };
enum End { kEndIndex = 1, kEndFromLast = 2, kEndLast = 3, kEndFromMiddle = 4, kEndMiddle = 5 };
constexpr int kRange = 3;

struct SelectionNames {
  int base;
  const char *startIndex, *startFromLast, *startFromMiddle, *endIndex, *endFromLast, *endFromMiddle;
  const char *endBeforeStart;
};

const SelectionNames kColumnNames{param::kColumns, "mapBlkStartingColumnIndex", "mapBlkStartingColumnOffsetFromLast",
                                  "mapBlkStartingColumnOffsetFromMiddle", "mapBlkEndingColumnIndex",
                                  "mapBlkEndingColumnOffsetFromLast", "mapBlkEndingColumnOffsetFromMiddle",
                                  "endColIdxLTStartColIdx"};
const SelectionNames kRowNames{param::kRows, "mapBlkStartingRowIndex", "mapBlkStartingRowOffsetFromLast",
                               "mapBlkStartingRowIndexOffsetFromMiddle", "mapBlkEndingRowIndex",
                               "mapBlkEndingRowOffsetFromLast", "mapBlkEndingRowOffsetFromMiddle",
                               "endRowIdxLTStartRowIdx"};
const SelectionNames kElementNames{param::kDiagonal, "mapBlkStartingElementIndex",
                                   "mapBlkStartingElementOffsetFromLast", "mapBlkStartingElementOffsetFromMiddle",
                                   "mapBlkEndingElementIndex", "mapBlkEndingElementOffsetFromLast",
                                   "mapBlkEndingElementOffsetFromMiddle", "endEleIdxLTStartEleIdx"};

bool runChecker(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey) {
  resource_core::BaseMsgID name;
  msgids::buildMsgID(name, msgids::kCatalogBlockFragment, fragmentKey);
  return c.check(S, index, name, 0, 0) && !hasError(S);
}

// The values of one selection; false after a report.
bool checkSelection(TesStruct *S, const SelectionNames &n) {
  const int s = paramInt(S, n.base), a = paramInt(S, n.base + 1), e = paramInt(S, n.base + 3);
  dspParamCheckerID c;
  c.setDimensionsCheck(1);
  c.setComplexityCheck(1);
  c.setTypeCheck(6);
  c.setValueClassCheck(1);
  if (a == kStartIndex || a == kStartFromLast || a == kStartFromMiddle) {
    if (a == kStartIndex) c.setValueCheck(PARAM_VALUE_AT_LEAST, 1.0);
    if (a == kStartFromLast) c.setValueCheck(PARAM_VALUE_AT_LEAST, 0.0);
    const char *name = a == kStartIndex ? n.startIndex : a == kStartFromLast ? n.startFromLast : n.startFromMiddle;
    if (!runChecker(S, c, n.base + 2, name)) return false;
  }
  if (s != kRange) return true;
  // An ending offset from the middle keeps whatever bound the starting value had.
  if (e == kEndFromLast) c.setValueCheck(PARAM_VALUE_AT_LEAST, 0.0);
  if (e == kEndIndex) c.setValueCheck(PARAM_VALUE_AT_LEAST, 1.0);
  if (e == kEndIndex || e == kEndFromLast || e == kEndFromMiddle) {
    const char *name = e == kEndIndex ? n.endIndex : e == kEndFromLast ? n.endFromLast : n.endFromMiddle;
    if (!runChecker(S, c, n.base + 4, name)) return false;
  }
  if (a == kStartIndex && e == kEndIndex) {
    if (tqGetTesMode(S) == 1 && (signalmgmt::paramEmpty(S, n.base + 2) || signalmgmt::paramEmpty(S, n.base + 4)))
      return true;
    if (paramInt(S, n.base + 4) < paramInt(S, n.base + 2)) {
      signalmgmt::raiseError(S, n.endBeforeStart);
      return false;
    }
  }
  return true;
}

bool popups(TesStruct *S, int base) {
  return dspIsPopupParamValid(S, base, 1, 3) && dspIsPopupParamValid(S, base + 1, 1, 6) &&
         dspIsPopupParamValid(S, base + 3, 1, 5);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kTarget, 1, 2) || !dspIsPopupParamValid(S, param::kSource, 1, 2)) return;
  if (paramInt(S, param::kSource) == kDialogSource) {
    dspParamCheckerID values;
    values.setTypeCheck(6);
    if (!runChecker(S, values, param::kValues, "mapBlkOverwritingValues")) return;
  }
  if (paramInt(S, param::kTarget) == kDiagonalTarget) {
    if (!popups(S, param::kDiagonal)) return;
    if (paramInt(S, param::kDiagonal) != 1) checkSelection(S, kElementNames);
    return;
  }
  if (!popups(S, param::kRows) || !popups(S, param::kColumns)) return;
  if (paramInt(S, param::kRows) != 1 && !checkSelection(S, kRowNames)) return;
  if (paramInt(S, param::kColumns) != 1) checkSelection(S, kColumnNames);
}

}  // namespace overwrite
