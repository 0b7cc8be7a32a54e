// The entry layer's own diagnostics about misuse of the plug-in interface, in the host's
// diag_root form: each clears bit 0x1000 of the call information's flags word and sets the root
// record's error status.
#pragma once

#include <tes.h>

namespace entry {

// Fixed texts with an empty argument list.
inline constexpr const char *kDiagInvalidFlag =
    "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructInvalidFlagInTessarynC\"><arguments>"
    "</arguments></diag></diag_root>";
inline constexpr const char *kDiagNoTimeOfNextVarHit =
    "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructNoMdlGetTimeOfNextVarHit\"><arguments>"
    "</arguments></diag></diag_root>";
inline constexpr const char *kDiagNoZeroCrossings =
    "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructNoMdlZeroCrossings\"><arguments>"
    "</arguments></diag></diag_root>";
inline constexpr const char *kDiagUnexpectedGetState =
    "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructUnexpectedGetTesState\"><arguments>"
    "</arguments></diag></diag_root>";
inline constexpr const char *kDiagUnexpectedSetState =
    "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructUnexpectedSetTesState\"><arguments>"
    "</arguments></diag></diag_root>";

// Points the root's error status at a static text.
void setFixedDiagnostic(TesStruct *S, const char *staticText);

// "Tessaryn:YFunctions:TesStructUnexpectedFunctionCall" naming the method, formatted into the
// record's message buffer.
void setUnexpectedCallDiagnostic(TesStruct *S, const char *methodName);

// Copies a formatted diagnostic (at most 1023 bytes and the terminator) into the record's
// message buffer and points the root's error status at it.
void setMessageBufferDiagnostic(TesStruct *S, const char *text);

}  // namespace entry
