// Reports a release but has no zebFunction.
extern "C" void zebfilerequiredapiversion(int *release, int *flags) {
  *release = 200828;
  *flags = 0;
}
