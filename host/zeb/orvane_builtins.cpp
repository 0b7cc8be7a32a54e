// The host-language functions every deliverable may reach by name from the start: building a
// host exception and raising it.
#include <zeb.h>

#include <cmath>
#include <cstdio>

namespace zeb {
namespace {

// Text of one argument of "OTSException": strings as they are, numbers in shortest form.
std::string argumentText(const qyArray *a) {
  if (qyIsChar(a)) return qy::toString(a);
  if (qyIsNumeric(a) || qyIsLogical(a)) {
    double v = qyGetScalar(a);
    char buf[64];
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
      std::snprintf(buf, sizeof buf, "%.0f", v);
    else
      std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }
  return std::string("<") + qyGetClassName(a) + ">";
}

int otsException(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nlhs != 1 || nrhs < 1 || !qyIsChar(prhs[0])) return 1;
  std::vector<std::string> args;
  std::string message;
  for (int i = 1; i < nrhs; ++i) {
    args.push_back(argumentText(prhs[i]));
    message += (i > 1 ? ", " : "") + args.back();
  }
  auto error = std::make_shared<HostError>(qy::toString(prhs[0]), message, args);
  plhs[0] = qy::createObject(error, "OTSException");
  return 0;
}

int throwException(int, qyArray *[], int nrhs, qyArray *prhs[]) {
  if (nrhs != 1) return 1;
  std::shared_ptr<HostError> error = qy::objectValue<HostError>(prhs[0]);
  if (!error) return 1;
  throw HostError(*error);
}

const bool registered = [] {
  registerOrvaneFunction("OTSException", otsException);
  registerOrvaneFunction("throw", throwException);
  return true;
}();

}  // namespace
}  // namespace zeb
