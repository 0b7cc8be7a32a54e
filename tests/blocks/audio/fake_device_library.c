/* A device library that lacks "libOutputs": the loader must refuse it. */
void libCreate(void) {}
void libStart(void) {}
void libReset(void) {}
void libUpdate(void) {}
void libTerminate(void) {}
void libDestroy(void) {}
