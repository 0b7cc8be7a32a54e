// What the device blocks' generators share: the host-library functions that generated code calls
// (declared as extern functions, by name), the error buffer and its check, string locals, and the
// build information that links the host-library run time into the generated program. Generated
// code keeps the host-library record in work vector 0, as the simulation does.
#pragma once

#include <cg/dspcg.h>
#include <tes.h>

#include "DAHostLib_vel.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace YUtil {

using CG::GenericVal;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

// Source name of the generators' statements.
inline constexpr const char *kAudioSourceFile = "dsp/blocks/shared/hollax";

class VELCG_Multimedia : public DSPCG::CoreCtx {
 public:
  // systemObject: the error check prints the message (PrintError) instead of reporting it through
  // the harness and stopping.
  VELCG_Multimedia(TesStruct *S, void *block, bool systemObject);

  // The extern function of a host-library function, or null for a name it does not know.
  // Derived generators answer their own names first.
  virtual CG::Function *getHostLibraryFcn(const std::string &name);

 protected:
  CG::Function *declareExternFcn(const std::string &name, const std::vector<Type> &types,
                                 const std::vector<std::string> &names, const std::vector<Type> &results = {});
  // Calls a host-library function as a statement.
  void callHostLib(const std::string &name, const std::vector<GenericVal> &args, int line);
  // The host-library record: element 0 of work vector 0.
  NumRef record() { return getDWorkNumRef(0); }
  // A new local "sErr" holding the record's error buffer.
  NumRef emitErrorBuffer(int line);
  // The first character of the error buffer, read as a byte of the record (the IR compares no
  // characters): not 0 when the library left a message.
  NumRef firstErrorByte() { return record()[static_cast<int64_t>(offsetof(HostLibrary, errorMessage))]; }
  // When sErr holds text: report it and stop (block build), or print it (system-object build).
  void emitErrorCheck(const NumRef &sErr, int line);
  // When sErr holds text: print it as a warning between `before` and `after` (the words of the
  // block's warning around the library's text) and empty it; the run goes on.
  void emitWarningCheck(const NumRef &sErr, const std::string &before, const std::string &after, int line);
  NumRef emitStringLocal(const std::string &text, const std::string &name, int line);
  // The run time's sources, the device library (the path this build made it at) the program opens
  // from lib/ beside it, and the system's loader library in the generated build.
  void addAudioBuildInfo(const char *deviceLibrary);
  // The start function's frame: registers the build information, loads the host library
  // `libraryName`, runs createDevice (its statements stand where the load succeeded), then unloads
  // the library and reports when the record holds an error.
  void emitLoadLibrary(const std::string &libraryName, const std::function<void()> &createDevice);
  // The terminate function: clears the error buffer, stops the library, runs destroyDevice (may be
  // empty), unloads the library, then reports an error the library left.
  void emitUnloadLibrary(const std::function<void()> &destroyDevice = {});

  // The address of a port's data: a one-element port is a scalar, not an array.
  GenericVal dataPointer(const NumRef &r) {
    const Type t = r.getValType();
    return t.isMatrix() || t.isPointer() ? GenericVal(r) : GenericVal(addressOf(r));
  }

  static Type hostLibT() { return pointerT(voidT()); }
  static Type stringT() { return pointerT(readOnlyT(CG::TypeFactory::charType())); }
  IdxVal int32(int64_t v) { return idxConst(v); }

  TesStruct *S_;
  bool systemObject_;
};

// The work of one block's mdlVELCG: builds the generator and runs it; a generator's failure is the
// block's error.
template <class Generator, class... Args>
void runGenerator(TesStruct *S, Args &&...args) {
  Generator generator(S, std::forward<Args>(args)...);
  generator.constructCode();
}

}  // namespace YUtil
