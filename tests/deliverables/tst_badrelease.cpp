// Has both entry points but reports a release the host does not accept.
struct qyArray_tag;
extern "C" void zebFunction(int, qyArray_tag **, int, qyArray_tag **) {}
extern "C" void zebfilerequiredapiversion(int *release, int *flags) {
  *release = 190000;
  *flags = 0;
}
