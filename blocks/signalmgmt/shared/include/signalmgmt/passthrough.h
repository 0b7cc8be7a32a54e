// Data types of a block whose output carries its first input's type: the one set on either side
// goes to the other.
#pragma once

#include <tes.h>

namespace signalmgmt {

void setInputAndOutputDataType(TesStruct *S, int port, int dataTypeId);
void setOutputAndInputDataType(TesStruct *S, int port, int dataTypeId);

}  // namespace signalmgmt
