#!/bin/sh
# The C compiler for generated programs under the fuzzer: the system one with the address and
# undefined-behaviour sanitizers, so that a generated program that reads or writes out of its
# buffers fails its run.
exec cc -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer "$@"
