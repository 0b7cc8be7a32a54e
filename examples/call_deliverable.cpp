// Loads a deliverable from the build's deliverable folder and calls it the way the host does:
//   example_call_deliverable tst_echo sum 1 2 3.5
// Numbers become one double row vector; the first result is printed.
#include <zeb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DELIVERABLE COMMAND [NUMBER...]\n", argv[0]);
    return 2;
  }
  try {
    auto d = zeb::Deliverable::open(argv[1]);
    qy::ArrayPtr command(qyCreateString(argv[2]));
    qy::ArrayPtr numbers(qyCreateDoubleMatrix(1, argc - 3, qyREAL));
    for (int i = 3; i < argc; ++i) qyGetPr(numbers.get())[i - 3] = std::strtod(argv[i], nullptr);
    qyArray *in[] = {command.get(), numbers.get()};
    qyArray *out[1] = {nullptr};
    zeb::CallOutcome o = d->call(1, out, 2, in);
    if (!o.ok) {
      std::fprintf(stderr, "%s: %s\n", o.id.c_str(), o.message.c_str());
      return 1;
    }
    qy::ArrayPtr result(out[0]);
    std::printf("%s %s -> %g\n", argv[1], argv[2], qyGetScalar(result.get()));
  } catch (const zeb::HostError &e) {
    std::fprintf(stderr, "%s: %s\n", e.id().c_str(), e.message().c_str());
    return 1;
  }
  return 0;
}
