// A test deliverable for the host-language module: shows how arguments arrive as host arrays.
//   "inspect", x      -> class name, dimensions, real bytes, imaginary bytes (uint8 columns)
//   "fields", s       -> field names of struct s, in order (1xN cell)
//   "cellat", c, k    -> copy of element k (0-based, column-major) of cell c
//   "alias", x        -> x itself, twice (the same pointers as its input: a faulty deliverable)
//   "rawlogical"      -> a 1x3 logical array holding the bytes 0, 2, 255
//   "received"        -> the right-hand arguments of the last set-up call (1xN cell), its nlhs
// A call whose first argument is not text is taken as a block's command-line set-up call: it
// keeps copies of its arguments and returns a 40x1 size vector holding nlhs in element 0 and
// nrhs in element 1 (3x1 instead when its first dialog parameter is the text "badsize").
#include <zeb.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<qy::ArrayPtr> received;
int receivedNlhs = -1;

qyArray *bytesOf(const void *data, size_t n) {
  qyArray *a = qyCreateNumericMatrix(static_cast<qySize>(n), n ? 1 : 0, qyUINT8_CLASS, qyREAL);
  if (n) std::memcpy(qyGetData(a), data, n);
  return a;
}

void setUpCall(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  received.clear();
  for (int i = 0; i < nrhs; ++i) {
    received.emplace_back(qyDuplicateArray(prhs[i]));
    qyMakeArrayPersistent(received.back().get());  // kept until the next set-up call
  }
  receivedNlhs = nlhs;
  const bool badSize = nrhs > 4 && qy::toString(prhs[4]) == "badsize";
  plhs[0] = qyCreateDoubleMatrix(badSize ? 3 : 40, 1, qyREAL);
  qyGetPr(plhs[0])[0] = nlhs;
  qyGetPr(plhs[0])[1] = nrhs;
}

}  // namespace

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nrhs < 1 || !qyIsChar(prhs[0])) return setUpCall(nlhs, plhs, nrhs, prhs);
  const std::string command = qy::toString(prhs[0]);
  if (command == "inspect" && nrhs == 2 && nlhs == 4) {
    const qyArray *x = prhs[1];
    plhs[0] = qyCreateString(qyGetClassName(x));
    const qySize ndim = qyGetNumberOfDimensions(x);
    plhs[1] = qyCreateDoubleMatrix(1, ndim, qyREAL);
    std::copy(qyGetDimensions(x), qyGetDimensions(x) + ndim, qyGetPr(plhs[1]));
    const bool hasData = qyGetData(x) != nullptr;
    const size_t bytes = hasData ? static_cast<size_t>(qyGetNumberOfElements(x)) * qyGetElementSize(x) : 0;
    plhs[2] = bytesOf(qyGetData(x), bytes);
    plhs[3] = bytesOf(qyGetImagData(x), qyGetImagData(x) ? bytes : 0);
  } else if (command == "fields" && nrhs == 2 && qyIsStruct(prhs[1])) {
    const int n = qyGetNumberOfFields(prhs[1]);
    plhs[0] = qyCreateCellMatrix(1, n);
    for (int f = 0; f < n; ++f) qySetCell(plhs[0], f, qyCreateString(qyGetFieldNameByNumber(prhs[1], f)));
  } else if (command == "cellat" && nrhs == 3 && qyIsCell(prhs[1])) {
    const qyArray *element = qyGetCell(prhs[1], static_cast<qySize>(qyGetScalar(prhs[2])));
    if (!element) zebErrMsgIdAndTxt("tst:probe:noElement", "no such cell element");
    plhs[0] = qyDuplicateArray(element);
  } else if (command == "alias" && nrhs == 2 && nlhs == 2) {
    plhs[0] = prhs[1];
    plhs[1] = prhs[1];
  } else if (command == "rawlogical") {
    plhs[0] = qyCreateLogicalMatrix(1, 3);
    const unsigned char bytes[3] = {0, 2, 255};
    std::memcpy(qyGetData(plhs[0]), bytes, 3);
  } else if (command == "received" && nlhs == 2) {
    plhs[0] = qyCreateCellMatrix(1, static_cast<qySize>(received.size()));
    for (size_t i = 0; i < received.size(); ++i)
      qySetCell(plhs[0], static_cast<qySize>(i), qyDuplicateArray(received[i].get()));
    plhs[1] = qyCreateDoubleScalar(receivedNlhs);
  } else {
    zebErrMsgIdAndTxt("tst:probe:usage", "unknown command or wrong argument counts");
  }
}
