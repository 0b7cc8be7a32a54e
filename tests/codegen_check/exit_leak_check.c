/* Linked into the generated programs of the sanitizer build's checks. The leak checker then takes
   no global as a root: memory a block took and still holds through its storage at exit (a device,
   a loaded library) counts as leaked, so the program must give it back in its terminate step. */
const char *__lsan_default_options(void);
const char *__lsan_default_options(void) {
  return "use_globals=0:print_suppressions=0:suppressions=" EXIT_LEAK_SUPPRESSIONS;
}
