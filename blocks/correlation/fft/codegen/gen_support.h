// Helpers of the FFT library-function generators: the generator assertion and source tags.
#pragma once

#include <cg/errors.h>

#include <string>

namespace correlation_fft::detail {

[[noreturn]] inline void assertionFailed(const char *file, int line, const char *where, const char *what) {
  const std::string message = cg_assert_msgf_helper("In %s: Assertion failed: %s", where, what);
  client_assertion_failed(file, line, message.c_str());
}

}  // namespace correlation_fft::detail

#define FFTGEN_ASSERT(cond, text, where) \
  do {                                    \
    if (!(cond)) ::correlation_fft::detail::assertionFailed(__FILE__, __LINE__, where, text); \
  } while (0)
