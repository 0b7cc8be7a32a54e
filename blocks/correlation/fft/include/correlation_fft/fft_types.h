// Complex element types of the FFT buffers: real part then imaginary part, laid out like the
// host's interleaved complex port and work-vector data.
#pragma once

namespace correlation_fft {

struct creal_T {
  double re;
  double im;
};

struct creal32_T {
  float re;
  float im;
};

}  // namespace correlation_fft
