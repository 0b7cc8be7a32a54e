#include "mathshared/dialog_helpers.h"

#include <DSPTesCommon.h>
#include <block_messages/block_messages.h>
#include <msgids/msg_id_build.h>
#include <dialog_values/dialog_values.h>
#include <qy.h>

#include <cstdint>

namespace mathshared {

int paramInt(const TesStruct *S, int index) { return S ? dialog_values::paramInt(S, index) : 0; }

int getFixptSettingWordFrac(TesStruct *S, unsigned *wordLength, unsigned *fracLength, int modeIndex) {
  int wl = 0, fl = 0;
  switch (paramInt(S, modeIndex)) {
    case 0:
      wl = paramInt(S, modeIndex + 1);
      fl = paramInt(S, modeIndex + 2);
      break;
    case 2:
      wl = DSPTesCommon::dspGetInputPortWordLength(S, 0);
      fl = DSPTesCommon::dspGetInputPortFracLength(S, 0);
      break;
    default:
      break;
  }
  *wordLength = static_cast<unsigned>(wl);
  *fracLength = static_cast<unsigned>(fl);
  return fl;
}

int checkSignedSettingWordLength(TesStruct *S, int port, const SignedSetting &setting, bool systemObject) {
  if (!DSPTesCommon::isInputPortSignedFixpt(S, port) || paramInt(S, setting.modeIndex) != 0) return 0;
  // Compared as unsigned: a negative length counts as large (the word-length check refuses it).
  const auto wl = static_cast<unsigned>(paramInt(S, setting.wordLengthIndex));
  if (wl >= 2) return 0;
  block_messages::raiseSharedError(S, systemObject, "sgnFixptWdLenWrong1", std::string_view(setting.name));
  return 0;
}

int inputProcessingParam(const TesStruct *S) { return paramInt(S, 1); }

}  // namespace mathshared
